#!/usr/bin/env bash
# Installs every package the project needs on a Debian 12 machine; safe to run again.
set -euo pipefail
packages=(
  build-essential cmake pkg-config libgtest-dev clang-format
  clang libclang-rt-14-dev
  qt6-base-dev libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-mysql qt6-qpa-plugins
  qt6-translations-l10n
  firebird3.0-server firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  postgresql xvfb xauth
  dpkg-dev lintian librsvg2-bin file locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  # The server package otherwise draws a random SYSDBA password.
  echo 'firebird3.0-server shared/firebird/sysdba_password/first_install password plumtrove' \
    | $SUDO debconf-set-selections
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
