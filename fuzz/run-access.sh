#!/usr/bin/env bash
# Runs the Access fuzz target for a fixed time on generated files plus the first pages of the real
# files of ../shared/access-samples when that folder is there.
# Fails when the target finds an input that crashes it, trips a sanitizer, or hangs.
# Usage: fuzz/run-access.sh FUZZER [SECONDS]   (FUZZER built by fuzz/build-access.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
fuzzer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-20}
work=$(dirname "$fuzzer")
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$work/access_seeds" "$corpus"
samples=$root/../shared/access-samples
if [ -d "$samples" ]; then
  n=0
  while IFS= read -r -d '' file; do
    n=$((n + 1))
    # The header, the catalog and the first tables; a whole file is too slow an input.
    head -c 131072 "$file" >"$corpus/sample-$n"
  done < <(find "$samples" -type f \( -iname '*.mdb' -o -iname '*.accdb' \) -print0)
fi
mkdir -p "$work/access-artifacts"
"$fuzzer" -seed="${ACCESS_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len=131072 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/access-artifacts/" -print_final_stats=1 "$corpus" 2>"$work/access-fuzz.log" || {
  tail -n 60 "$work/access-fuzz.log"
  echo "access fuzz: failure; the input is in $work/access-artifacts/" >&2
  exit 1
}
grep -E '^stat::number_of_executed_units|^Done' "$work/access-fuzz.log" || true
echo "access fuzz: ${seconds} s without a failure"
