#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian package: a build of its own under /usr without the tests and benchmarks,
# with Debian's hardening flags, packed by CPack into build/deb/quorvane_VERSION_ARCH.deb and
# checked by lintian when it is installed. Installs what building needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
# dpkg-shlibdeps works out the package's dependencies.
scripts/install-deps.sh package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS CFLAGS LDFLAGS
rm -rf build/deb
cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build/deb
(cd build/deb && cpack -G DEB)
package=$(ls build/deb/quorvane_*.deb)
if command -v lintian >/dev/null; then
  lintian --info "$package"
fi
echo "The package: $package (sudo apt-get install ./$package)"
