#!/usr/bin/env bash
# Builds the Debian package and checks it: lintian finds no error, it holds what a technician
# expects, and its programs run from the package unpacked into a temporary root, with no build
# tree and no LD_LIBRARY_PATH to lean on: the versions, the settings command, the demo databases
# and a rehearsal of a conversion between them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(bash "$root/scripts/package.sh" | tail -n 1)
echo "package-checks: $deb"

falhar() {
  echo "package-checks: $*" >&2
  exit 1
}

lintian --fail-on error --tag-display-limit 0 "$deb"

for campo in libqt6core6 libqt6widgets6 libqt6sql6 libfbclient2 qt6-qpa-plugins libqt6sql6-psql \
  libqt6sql6-mysql libqt6sql6-sqlite firebird3.0-server-core; do
  dpkg-deb -f "$deb" Depends | grep -q "$campo" || falhar "Depends lacks $campo"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
raiz=$tmp/raiz
dpkg-deb -x "$deb" "$raiz"
esperados=(
  usr/bin/transmuta usr/bin/transmuta-cli
  usr/share/applications/transmuta.desktop
  usr/share/icons/hicolor/scalable/apps/transmuta.svg
  usr/share/man/man1/transmuta.1.gz usr/share/man/man1/transmuta-cli.1.gz
  usr/share/bash-completion/completions/transmuta-cli
  usr/share/doc/transmuta/README.md usr/share/doc/transmuta/copyright usr/share/doc/transmuta/changelog.gz
  usr/share/transmuta/schemas/balcao_cadastros.sql usr/share/transmuta/schemas/varejo_cadastros.sql
)
for lado in 16 32 48 64 128 256; do esperados+=("usr/share/icons/hicolor/${lado}x${lado}/apps/transmuta.png"); done
for arquivo in "${esperados[@]}"; do
  [ -s "$raiz/$arquivo" ] || falhar "missing from the package: /$arquivo"
done

# The unpacked programs alone: no library path, a home of their own (settings land there), and
# no display for the wizard's --version.
rodar() {
  env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY -u TRANSMUTA_SETTINGS HOME="$tmp/casa" \
    XDG_CONFIG_HOME="$tmp/casa/.config" "$@"
}
cli=$raiz/usr/bin/transmuta-cli
mkdir -p "$tmp/casa" "$tmp/dados"
cd "$tmp"

versao=$(rodar "$cli" --version)
[[ $versao == "transmuta-cli "[0-9]* ]] || falhar "transmuta-cli --version printed: $versao"
janela=$(rodar "$raiz/usr/bin/transmuta" --version)
[ "$janela" = "transmuta ${versao#transmuta-cli }" ] || falhar "transmuta --version printed: $janela"
echo "package-checks: $versao"

echo segredo >"$tmp/senha"
rodar "$cli" config --dest-host localhost --dest-password-file "$tmp/senha" >/dev/null
[ -s "$tmp/casa/.config/transmuta/transmuta.ini" ] || falhar "transmuta-cli config wrote no transmuta.ini"

rodar "$cli" demo --balcao "$tmp/dados/balcao.fdb" --varejo "$tmp/dados/varejo.fdb"
# A rehearsal: both files through the embedded engine; nothing is written, whatever it finds.
set +e
rodar "$cli" sibling --direction 1 --mode 2 --source "$tmp/dados/balcao.fdb" --dest "$tmp/dados/varejo.fdb" \
  --dry-run --report "$tmp/dados/ensaio.csv" >"$tmp/ensaio.txt" 2>&1
codigo=$?
set -e
[ "$codigo" = 0 ] || [ "$codigo" = 3 ] || { cat "$tmp/ensaio.txt" >&2; falhar "the rehearsal ended with $codigo"; }
[ -s "$tmp/dados/ensaio.csv" ] || falhar "the rehearsal wrote no report"
echo "package-checks: demo and rehearsal ran from the unpacked package (exit $codigo)"
