#!/usr/bin/env bash
# Fails when a source file has drifted from .clang-format, so the one reformat of the tree stays
# the last: a change is formatted when it is written, never in a sweep that buries history.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# shellcheck disable=SC2086
if ! clang-format --dry-run -Werror $files; then
  echo "format: the files above differ from .clang-format (clang-format -i FILE puts them right)" >&2
  exit 1
fi
echo "format: $(echo "$files" | wc -w) files follow .clang-format"
