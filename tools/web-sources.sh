#!/usr/bin/env bash
# Fetches Debian's source packages of the libraries the browser build compiles itself, with a
# private apt source list and state folder (the machine's apt configuration is not touched), and
# unpacks each into CACHE/src/PACKAGE (kept: a second run fetches nothing).
#   bash tools/web-sources.sh CACHE PACKAGE...
# A package apt cannot fetch stops the script with a message naming it.
set -euo pipefail
cache="$(mkdir -p "$1" && cd "$1" && pwd)"
shift
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
mirror="${RIMGUARD_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
apt_dir="$cache/apt"
mkdir -p "$apt_dir/sources.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/src"
cat >"$apt_dir/sources.sources" <<SOURCES
Types: deb-src
URIs: $mirror
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.sources" -o "Dir::Etc::SourceParts=$apt_dir/sources.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")

missing=()
for p in "$@"; do [ -f "$cache/src/$p/.unpacked" ] || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0
if ! compgen -G "$apt_dir/lists/*Sources*" >/dev/null; then
  echo "web: reading the source index of Debian $suite"
  apt-get "${apt_opts[@]}" update -qq || {
    echo "web: apt could not read Debian's source index ($mirror, $suite)" >&2
    exit 1
  }
fi
for p in "${missing[@]}"; do
  work="$cache/src/.fetch-$p"
  rm -rf "$work" && mkdir -p "$work"
  echo "web: fetching the Debian source package $p"
  if ! (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$p" >fetch.log 2>&1); then
    cat "$work/fetch.log" >&2
    echo "web: the Debian source package '$p' could not be fetched; the browser build needs it" >&2
    exit 1
  fi
  dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  if [ -z "$dir" ]; then
    echo "web: the Debian source package '$p' unpacked to nothing" >&2
    exit 1
  fi
  rm -rf "${cache:?}/src/$p"
  mv "$dir" "$cache/src/$p"
  touch "$cache/src/$p/.unpacked"
  rm -rf "$work"
done
