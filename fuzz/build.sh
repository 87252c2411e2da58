#!/bin/sh
# Builds the libFuzzer target for the dBASE reader with clang (not part of the CMake build).
# Usage: fuzz/build.sh [output]   then   ./dbf_fuzz -max_total_time=60 corpus/
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$here/dbf_fuzz}
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  -I"$root" -I/usr/include/firebird \
  $(pkg-config --cflags Qt6Core Qt6Sql Qt6Xml) \
  "$here/dbf_fuzz.cpp" "$root"/platform/*.cpp \
  $(pkg-config --libs Qt6Core Qt6Sql Qt6Xml) -lfbclient \
  -DTRANSMUTA_SCHEMA_DIR=\"$root/schemas\" \
  -o "$out"
echo "built $out"
