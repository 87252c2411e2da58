#!/usr/bin/env bash
# Runs the dBASE fuzz target for a fixed time on a corpus of generated tables, plus the real
# tables of ../shared/dbf-samples when that folder is there (each with its memo file).
# Fails when the target finds an input that crashes it, trips a sanitizer, or hangs.
# Usage: fuzz/run.sh FUZZER [SECONDS]   (FUZZER built by fuzz/build.sh, dbf_seeds beside it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
fuzzer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-25}
work=$(dirname "$fuzzer")
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$work/dbf_seeds" "$corpus"
samples=$root/../shared/dbf-samples
if [ -d "$samples" ]; then
  n=0
  while IFS= read -r -d '' table; do
    n=$((n + 1))
    base=${table%.*}
    memo=$(ls "$base".[dDfF][bBpP][tT] 2>/dev/null | head -n 1 || true)
    { head -c 60000 "$table"; if [ -n "$memo" ]; then printf '\n--\n'; head -c 4000 "$memo"; fi; } >"$corpus/sample-$n"
  done < <(find "$samples" -type f \( -iname '*.dbf' \) -print0)
fi
mkdir -p "$work/artifacts"
# A fixed seed: the short run of the test command walks the same inputs on every machine, so a
# red run is reproducible (DBF_FUZZ_SEED=0 lets libFuzzer pick one, for longer hunts).
"$fuzzer" -seed="${DBF_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$corpus" 2>"$work/fuzz.log" || {
  tail -n 60 "$work/fuzz.log"
  echo "dbf fuzz: failure; the input is in $work/artifacts/" >&2
  exit 1
}
grep -E '^stat::number_of_executed_units|^Done' "$work/fuzz.log" || true
echo "dbf fuzz: ${seconds} s without a failure"
