#!/usr/bin/env bash
# Sets up, builds and runs every test. The Firebird server on localhost:3050 and a PostgreSQL
# server on a private port are started for the tests that need them and stopped afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/servers.sh" start
trap 'bash "$root/scripts/servers.sh" stop' EXIT
cd "$build"
ctest --output-on-failure -j2 "$@"
