#!/usr/bin/env bash
# Sets up, builds, prepares the demo databases (a populated Balcao R7 sample and an empty
# Varejo R7 database, embedded Firebird files under demo/) and opens the wizard with their paths
# on the connection page, the destination opened by the embedded engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
demo="$root/demo"
mkdir -p "$demo"
if [ ! -f "$demo/balcao.fdb" ] || [ ! -f "$demo/varejo.fdb" ]; then
  rm -f "$demo/balcao.fdb" "$demo/varejo.fdb"
  "$build/transmuta-cli" demo --balcao "$demo/balcao.fdb" --varejo "$demo/varejo.fdb"
fi
# The demo's own settings: an empty destination host opens the file through the embedded engine.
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
# A product-to-product run opens its source through the server on localhost.
bash "$root/scripts/servers.sh" start firebird
trap 'bash "$root/scripts/servers.sh" stop firebird' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: opening the wizard on a virtual screen (xvfb-run)." >&2
  xvfb-run -a "$build/transmuta"
else
  "$build/transmuta"
fi
