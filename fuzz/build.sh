#!/usr/bin/env bash
# Builds a libFuzzer target of the file readers (dbf_fuzz for dBASE, paradox_fuzz for Paradox; the
# output's name picks the source) with clang, AddressSanitizer and UndefinedBehaviorSanitizer (the
# CMake build uses g++ and knows nothing of it), and the program that writes its seed tables
# (dbf_seeds, paradox_seeds).
# Usage: fuzz/build.sh [output]   (default build/fuzz/dbf_fuzz; the seeds program is written beside it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build/fuzz/dbf_fuzz}
mkdir -p "$(dirname "$out")"
outdir=$(cd "$(dirname "$out")" && pwd)
name=$(basename "$out")
seeds=${name%_fuzz}_seeds
objs=$outdir/$name.objs
mkdir -p "$objs"
compiler=(clang++)
if command -v ccache >/dev/null 2>&1; then compiler=(ccache clang++); fi
qt_cflags=$(pkg-config --cflags Qt6Core Qt6Sql Qt6Xml)
qt_libs=$(pkg-config --libs Qt6Core Qt6Sql Qt6Xml)
sanitize=(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined)
flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer "${sanitize[@]}" -I"$root" -I/usr/include/firebird
       $qt_cflags -DTRANSMUTA_SCHEMA_DIR=\""$root/schemas"\")

# One object per source, as many at a time as there are cores.
jobs=$(nproc)
pids=()
objects=()
for src in "$here/$name.cpp" "$root"/platform/*.cpp; do
  obj=$objs/$(basename "$src" .cpp).o
  objects+=("$obj")
  "${compiler[@]}" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
clang++ "${flags[@]}" -fsanitize=fuzzer "${objects[@]}" $qt_libs -lfbclient -o "$out"
"${compiler[@]}" -std=c++20 -O1 -fPIC $qt_cflags "$here/$seeds.cpp" $(pkg-config --libs Qt6Core) -o "$outdir/$seeds"
echo "built $out and $outdir/$seeds"
