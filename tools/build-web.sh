#!/usr/bin/env bash
# Builds Rimguard for the browser with Debian's emscripten:
#   out/web/        the page: index.html, the game's wasm and its packed files (data, sprites,
#                   sounds, the Nanum fonts), the web app manifest, the icons and the service worker
#   out/web-node/   the headless runner for node: node out/web-node/rimguard.js --headless ...
# The libraries the game links (SDL2 and its image, font and sound libraries, freetype, Box2D,
# SQLite) come from Debian's source packages, fetched with apt into build-web/cache (see
# tools/web-sources.sh) and built there once; later runs rebuild only the game.
#   bash tools/build-web.sh            RIMGUARD_WEB_BUILD=DIR to build elsewhere than build-web/
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash tools/setup-debian.sh --web
build="${RIMGUARD_WEB_BUILD:-$root/build-web}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
cache="$build/cache"
prefix="$cache/prefix"
jobs="${RIMGUARD_WEB_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}"
# emscripten's JS optimizer (links at -O1 and above) needs Debian's node-acorn.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# emscripten's own cache stays in the build folder, not in the system's frozen one.
export EM_CACHE="$cache/emcache"
if [ ! -d "$EM_CACHE" ]; then mkdir -p "$cache" && cp -r /usr/share/emscripten/cache "$EM_CACHE"; fi

packages=(libsdl2 libsdl2-image libsdl2-ttf freetype libsdl2-mixer box2d sqlite3)
bash tools/web-sources.sh "$cache" "${packages[@]}"
src="$cache/src"

# One library: configured with emcmake, built and installed into the prefix, once.
cmake_library() {
  local name="$1"
  shift
  [ -f "$cache/built/$name" ] && return 0
  echo "web: building $name"
  rm -rf "$cache/obj/$name"
  emcmake cmake -S "$src/$name" -B "$cache/obj/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/log-$name.txt" 2>&1 &&
    cmake --build "$cache/obj/$name" -j "$jobs" >>"$cache/log-$name.txt" 2>&1 &&
    cmake --install "$cache/obj/$name" >>"$cache/log-$name.txt" 2>&1 || {
    tail -n 30 "$cache/log-$name.txt" >&2
    echo "web: $name did not build (the whole log: $cache/log-$name.txt)" >&2
    exit 1
  }
  mkdir -p "$cache/built" && touch "$cache/built/$name"
}

cmake_library libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_library freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
cmake_library libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# Sprites are SVG (SDL2_image draws them itself): no image library beside it.
cmake_library libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON
# Music and sounds are Ogg Vorbis, which SDL2_mixer decodes itself (stb_vorbis).
cmake_library libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
cmake_library box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SQLite: the amalgamation is made from the source tree with the host's tools (tclsh), then
# compiled for the browser. One thread (the browser build has no threads); the profile store
# opens no extensions.
if [ ! -f "$cache/built/sqlite3" ]; then
  echo "web: building sqlite3"
  obj="$cache/obj/sqlite3"
  rm -rf "$obj" && mkdir -p "$obj" "$prefix/lib" "$prefix/include"
  (cd "$obj" && "$src/sqlite3/configure" --disable-tcl >"$cache/log-sqlite3.txt" 2>&1 &&
    make -j "$jobs" sqlite3.c >>"$cache/log-sqlite3.txt" 2>&1 &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -DSQLITE_DQS=0 >>"$cache/log-sqlite3.txt" 2>&1 &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h "$prefix/include/") || {
    tail -n 30 "$cache/log-sqlite3.txt" >&2
    echo "web: sqlite3 did not build (the whole log: $cache/log-sqlite3.txt)" >&2
    exit 1
  }
  mkdir -p "$cache/built" && touch "$cache/built/sqlite3"
fi
echo "web: libraries ready in $prefix"

# The game: the page and the node runner (cmake/web.cmake).
game="$build/game"
emcmake cmake -S "$root" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRIMGUARD_WEB_PREFIX="$prefix" >"$build/log-configure.txt" 2>&1 || {
  cat "$build/log-configure.txt" >&2
  exit 1
}
cmake --build "$game" -j "$jobs"

out="$root/out"
rm -rf "$out/web" "$out/web-node"
mkdir -p "$out/web" "$out/web-node"
cp "$game/web-node/rimguard.js" "$out/web-node/"
cp "$game/web/rimguard.js" "$game/web/rimguard.wasm" "$game/web/rimguard.data" "$out/web/"
cp src/window/web/index.html src/window/web/manifest.webmanifest "$out/web/"
cp dist/rimguard.svg "$out/web/icon.svg"
for size in 192 512; do rsvg-convert -w "$size" -h "$size" dist/rimguard.svg -o "$out/web/icon-$size.png"; done
# The service worker caches this version's files under a name made from their contents, so a
# new build replaces the old cache on the next visit.
version="$(cat "$out/web"/* | sha256sum | cut -c1-16)"
sed "s/@VERSION@/$version/" src/window/web/sw.js >"$out/web/sw.js"
echo "web: out/web (the page, version $version) and out/web-node/rimguard.js"
