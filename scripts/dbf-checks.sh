#!/usr/bin/env bash
# The file readers' own checks beyond the main build: their scalar paths, built without SIMD in a
# second small build (the platform library and the dBASE, Paradox and Access tests only) and tested there,
# and a short run of each fuzz target (dBASE, Paradox) under AddressSanitizer and
# UndefinedBehaviorSanitizer.
# Run by scripts/test.sh; needs no database server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
nosimd=${build}-nosimd
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$nosimd" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRANSMUTA_NO_SIMD=ON "${launcher[@]}" >/dev/null
cmake --build "$nosimd" -j"$(nproc)" --target platform_dbf_reader_test platform_dbf_sql_test \
  platform_dbf_samples_test platform_dbf_charsets_test platform_paradox_reader_test platform_paradox_samples_test \
  platform_access_test
(cd "$nosimd" && ctest --output-on-failure -j2 -L platform -R '^(Dbf(Reader|Sql|Samples|Charsets)|Paradox(Reader|Samples)|Access(Amostra|Tipos|Textos|Sql|Danos))\.')

mkdir -p "$build/fuzz"
bash "$root/fuzz/build.sh" "$build/fuzz/dbf_fuzz"
bash "$root/fuzz/run.sh" "$build/fuzz/dbf_fuzz" "${DBF_FUZZ_SECONDS:-25}"
bash "$root/fuzz/build.sh" "$build/fuzz/paradox_fuzz"
bash "$root/fuzz/run.sh" "$build/fuzz/paradox_fuzz" "${PARADOX_FUZZ_SECONDS:-20}"

# The Access reader's fuzz target, built and run the same way.
bash "$root/fuzz/build-access.sh" "$build/fuzz/access_fuzz"
bash "$root/fuzz/run-access.sh" "$build/fuzz/access_fuzz" "${ACCESS_FUZZ_SECONDS:-20}"
