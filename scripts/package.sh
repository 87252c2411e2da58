#!/usr/bin/env bash
# Builds the Debian package: a Release build of the two programs into build-package/ (or
# $PACKAGE_BUILD_DIR), without tests or benchmarks, packed by CPack's DEB generator. Its last line
# of output is the package's path (transmuta_VERSION_ARCH.deb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$root/build-package}
cd "$root"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Debian's hardening flags, as its own packages are built (lintian looks for them); no debug
# information, since the package's programs are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags=${cxxflags//-g /}
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTRANSMUTA_TESTS=OFF -DTRANSMUTA_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/transmuta_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/transmuta_*.deb
