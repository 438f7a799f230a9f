#!/usr/bin/env bash
# Builds the Debian package out/rimguard_<version>_<arch>.deb (a Release build for /usr, its
# library dependencies computed by dpkg-shlibdeps), shows its control data and checks it:
# unpacked into a scratch root, the program runs headless without the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIMGUARD_TESTS=OFF -DRIMGUARD_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-package
rm -f build-package/rimguard_*.deb
(cd build-package && cpack -G DEB >/dev/null)
mkdir -p out
deb=$(ls build-package/rimguard_*.deb)
mv "$deb" out/
deb=out/$(basename "$deb")
dpkg-deb -I "$deb"
version=$(dpkg-deb -f "$deb" Version)
bash tests/install/installed_copy.sh "$PWD" "$version" --deb "$deb"
echo "built $deb"
