#!/usr/bin/env bash
# Runs a fuzz target (dbf_fuzz or paradox_fuzz) for a fixed time on a corpus of generated tables,
# plus the real tables of ../shared/dbf-samples or ../shared/paradox-samples when that folder is
# there (each with its memo file).
# Fails when the target finds an input that crashes it, trips a sanitizer, or hangs.
# Usage: fuzz/run.sh FUZZER [SECONDS]   (FUZZER built by fuzz/build.sh, its seeds program beside it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
fuzzer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-25}
work=$(dirname "$fuzzer")
name=$(basename "$fuzzer")
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$work/${name%_fuzz}_seeds" "$corpus"
if [ "$name" = paradox_fuzz ]; then
  samples=$root/../shared/paradox-samples
  tables=(-iname '*.db')
  memos='[mM][bB]'
else
  samples=$root/../shared/dbf-samples
  tables=(-iname '*.dbf')
  memos='[dDfF][bBpP][tT]'
fi
if [ -d "$samples" ]; then
  n=0
  while IFS= read -r -d '' table; do
    n=$((n + 1))
    base=${table%.*}
    memo=$(ls "$base".$memos 2>/dev/null | head -n 1 || true)
    { head -c 60000 "$table"; if [ -n "$memo" ]; then printf '\n--\n'; head -c 4000 "$memo"; fi; } >"$corpus/sample-$n"
  done < <(find "$samples" -type f \( "${tables[@]}" \) -print0)
fi
mkdir -p "$work/artifacts"
# A fixed seed: the short run of the test command walks the same inputs on every machine, so a
# red run is reproducible (DBF_FUZZ_SEED=0 lets libFuzzer pick one, for longer hunts).
"$fuzzer" -seed="${DBF_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$corpus" 2>"$work/$name.log" || {
  tail -n 60 "$work/$name.log"
  echo "$name: failure; the input is in $work/artifacts/" >&2
  exit 1
}
grep -E '^stat::number_of_executed_units|^Done' "$work/$name.log" || true
echo "$name: ${seconds} s without a failure"
