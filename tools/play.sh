#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIMGUARD_TESTS=OFF -DRIMGUARD_BENCH=OFF >/dev/null
cmake --build build --target rimguard
exec ./build/rimguard "$@"
