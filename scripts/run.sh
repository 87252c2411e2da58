#!/usr/bin/env bash
# Sets up, builds (both only when something changed), prepares the demo databases (a populated Balcao R7 sample and an empty
# Varejo R7 database, embedded Firebird files under demo/) and opens the wizard with their paths
# on the connection page, the destination opened by the embedded engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Set-up and build run only when a source, a schema or a script changed since the last start
# that built (or when a program is missing): a start with nothing changed opens the window at once.
stamp="$build/.run-stamp"
changed() {
  [ -f "$stamp" ] && [ -x "$build/transmuta" ] && [ -x "$build/transmuta-cli" ] || return 0
  [ -n "$(find "$root" -path "$build" -prune -o -path "$root/.git" -prune -o -path "$root/demo" -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' -o -name 'CMakeLists.txt' -o -name '*.cmake' \
      -o -name '*.sql' -o -name '*.sh' \) -newer "$stamp" -print -quit)" ]
}
if changed; then
  bash "$root/scripts/setup.sh"
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  # Only the two programs: the tests are built by scripts/build.sh and scripts/test.sh.
  cmake --build "$build" -j"$(nproc)" --target transmuta transmuta-cli
  touch "$stamp"
fi
demo="$root/demo"
mkdir -p "$demo"
# Rows of the demo's movements: enough for a run of a few seconds in every mode.
rows=${TRANSMUTA_DEMO_ROWS:-5000}
if [ ! -f "$demo/balcao.fdb" ] || [ ! -f "$demo/varejo.fdb" ]; then
  rm -f "$demo/balcao.fdb" "$demo/varejo.fdb"
  "$build/transmuta-cli" demo --rows "$rows" --balcao "$demo/balcao.fdb" --varejo "$demo/varejo.fdb"
fi
# The demo's own settings: an empty destination host opens the file through the embedded engine.
# To write the demo's destination through the server instead, set host=localhost in the [destino]
# section of demo/transmuta.ini (the server started below serves it).
export TRANSMUTA_SETTINGS="$demo/transmuta.ini"
if [ ! -f "$TRANSMUTA_SETTINGS" ]; then
  printf '[destino]\nhost=\nusuario=SYSDBA\n[origem]\nusuario=SYSDBA\n' >"$TRANSMUTA_SETTINGS"
  chmod 600 "$TRANSMUTA_SETTINGS"
fi
# The connection page starts with the two demo paths (type 1: Balcao R7 into Varejo R7).
if [ ! -f "$build/config.xml" ]; then
  printf '<Configuração>\n  <origem diretorio="%s"/>\n  <destino diretorio="%s"/>\n</Configuração>\n' \
    "$demo/balcao.fdb" "$demo/varejo.fdb" >"$build/config.xml"
fi
# A product-to-product run opens its source through the server on localhost. The wizard's own
# state folder: the exit stops the server only when this start started it, never the tests' one
# or another program's.
export TRANSMUTA_SERVER_STATE
TRANSMUTA_SERVER_STATE=$(mktemp -d /tmp/transmuta-run.XXXXXX)
bash "$root/scripts/servers.sh" start firebird
trap 'bash "$root/scripts/servers.sh" stop firebird; rm -rf "$TRANSMUTA_SERVER_STATE"' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: opening the wizard on a virtual screen (xvfb-run)." >&2
  xvfb-run -a "$build/transmuta"
else
  "$build/transmuta"
fi
