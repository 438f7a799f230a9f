#!/usr/bin/env bash
# Installs the Debian packages Rimguard builds, runs and tests with, when any is missing.
#   bash tools/setup-debian.sh [--web]
# --web adds what the browser build and its tests use (tools/build-web.sh passes it): emscripten
# with node-acorn for its JS optimizer, dpkg-dev and tcl for unpacking the library sources and
# making SQLite's amalgamation, and chromium for the page tests.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libboost-dev libboost-system-dev libpq-dev libssl-dev postgresql wrk
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  fonts-nanum xvfb xauth
  dpkg-dev librsvg2-bin desktop-file-utils clang-format clang-tidy gettext
)
if [ "${1:-}" = --web ]; then
  packages+=(emscripten node-acorn binaryen nodejs tcl chromium python3)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
