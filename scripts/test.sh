#!/usr/bin/env bash
# Sets up, builds and runs every test. The Firebird server on localhost:3050 and a PostgreSQL
# server on a private port are started for the tests that need them and stopped afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# The layout first: it costs seconds, and a drifted file fails before the long build.
bash "$root/scripts/format-check.sh"
bash "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
# The dBASE reader without SIMD, and its fuzz target for a short while.
BUILD_DIR=$build bash "$root/scripts/dbf-checks.sh"
bash "$root/scripts/servers.sh" start
trap 'bash "$root/scripts/servers.sh" stop' EXIT
# What the server tests read; without these they report themselves skipped.
export TRANSMUTA_FB_SERVER=localhost TRANSMUTA_FB_PASSWORD=${TRANSMUTA_FB_PASSWORD:-plumtrove}
export TRANSMUTA_PG_HOST=127.0.0.1 TRANSMUTA_PG_PORT=${TRANSMUTA_PG_PORT:-55432}
export TRANSMUTA_PG_USER=transmuta TRANSMUTA_PG_PASSWORD=transmuta TRANSMUTA_PG_DATABASE=transmuta
cd "$build"
ctest --output-on-failure -j2 "$@"
# The Debian package: built, checked by lintian, and run from a temporary root.
bash "$root/scripts/package-checks.sh"
