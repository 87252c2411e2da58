#!/usr/bin/env bash
# Builds the libFuzzer target of the Access reader with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the program that writes its seed files (access_seeds, beside it).
# Usage: fuzz/build-access.sh [output]   (default build/fuzz/access_fuzz)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build/fuzz/access_fuzz}
mkdir -p "$(dirname "$out")"
outdir=$(cd "$(dirname "$out")" && pwd)
objs=$outdir/access_fuzz.objs
mkdir -p "$objs"
compiler=(clang++)
if command -v ccache >/dev/null 2>&1; then compiler=(ccache clang++); fi
qt_cflags=$(pkg-config --cflags Qt6Core Qt6Sql Qt6Xml)
qt_libs=$(pkg-config --libs Qt6Core Qt6Sql Qt6Xml)
sanitize=(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined)
flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer "${sanitize[@]}" -I"$root" -I/usr/include/firebird
       $qt_cflags -DTRANSMUTA_SCHEMA_DIR=\""$root/schemas"\")

jobs=$(nproc)
pids=()
objects=()
for src in "$here/access_fuzz.cpp" "$root"/platform/*.cpp; do
  obj=$objs/$(basename "$src" .cpp).o
  objects+=("$obj")
  "${compiler[@]}" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
clang++ "${flags[@]}" -fsanitize=fuzzer "${objects[@]}" $qt_libs -lfbclient -o "$out"
"${compiler[@]}" -std=c++20 -O1 -fPIC -I"$root" $qt_cflags "$here/access_seeds.cpp" "$root/platform/AccessGravador.cpp" \
  "$root/platform/Decimal.cpp" $(pkg-config --libs Qt6Core) -o "$outdir/access_seeds"
echo "built $out and $outdir/access_seeds"
