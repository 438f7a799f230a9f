#!/usr/bin/env bash
# An installed copy runs on its own. Installs the build into a scratch prefix (or unpacks the
# Debian package there), moves the prefix elsewhere, and runs the installed program headless with
# a one-line script, with the source tree out of reach (hidden behind an empty folder in a private
# mount namespace where the system allows one; the installed data is shown to be the one read in
# any case).
#   installed_copy.sh SOURCE_DIR VERSION --build CMAKE BUILD_DIR
#   installed_copy.sh SOURCE_DIR VERSION --deb PACKAGE.deb
set -euo pipefail
source=$1 version=$2 how=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rimguard-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case $how in
  --build) "$4" --install "$5" --prefix "$scratch/first" >/dev/null ;;
  --deb) dpkg-deb -x "$4" "$scratch/root" && mv "$scratch/root/usr" "$scratch/first" ;;
  *) fail "unknown way to install: $how" ;;
esac
mv "$scratch/first" "$scratch/prefix"  # nothing may point back at the prefix it was installed to
prefix=$scratch/prefix
game=$prefix/bin/rimguard
unset RIMGUARD_DATA_DIR

for f in bin/rimguard share/rimguard/data/towers.json share/rimguard/assets/sprites/LOGO_RIMGUARD.svg \
         share/applications/rimguard.desktop share/icons/hicolor/scalable/apps/rimguard.svg \
         share/man/man6/rimguard.6.gz; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
if [ "$how" = --build ] && [ -n "$(find "$5" -maxdepth 3 -name rimguard-cloud -type f -perm -u+x | head -1)" ]; then
  [ -x "$prefix/bin/rimguard-cloud" ] || fail "the cloud server is built but not installed beside the game"
fi
if command -v rsvg-convert >/dev/null; then
  for size in 16 48 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/rimguard.png
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG icon at $size"
  done
fi

[ "$("$game" --version)" = "rimguard $version" ] || fail "--version printed '$("$game" --version)'"

echo "print state MNG_DATA._GAME_MODE" >"$scratch/one.txt"

# Runs the installed program with the source tree hidden when a private mount namespace is allowed.
hidden=no
if unshare --user --map-root-user --mount true 2>/dev/null; then hidden=yes; fi
run() {
  if [ $hidden = yes ]; then
    unshare --user --map-root-user --mount bash -c 'mount -t tmpfs none "$0" && exec "$@"' "$source" "$@"
  else
    "$@"
  fi
}

out=$(run "$game" --headless --script "$scratch/one.txt" --profile "$scratch/p.db" 2>&1) || fail "installed run: $out"
[ "$out" = "state MNG_DATA._GAME_MODE = 0" ] || fail "installed run printed: $out"
# The English catalogue is installed and found beside the program.
[ -f "$prefix/share/locale/en/LC_MESSAGES/rimguard.mo" ] || fail "share/locale/en/LC_MESSAGES/rimguard.mo is not installed"
printf 'scene 2_MAIN\nprint label BUTTON_SETTING/LABEL\n' >"$scratch/english.txt"
out=$(run "$game" --headless --language en --script "$scratch/english.txt" --profile "$scratch/p.db" 2>&1) ||
  fail "installed English run: $out"
[ "$out" = "label BUTTON_SETTING/LABEL = Settings" ] || fail "installed English run printed: $out"

# The window build draws the logo scene from the installed assets.
if [ -n "${DISPLAY:-}" ]; then
  echo "wait 1.8" >"$scratch/logo.txt"
  run "$game" --screenshot "$scratch/logo.png" --frames 2 --script "$scratch/logo.txt" --profile "$scratch/p.db" \
    >/dev/null 2>"$scratch/err" || fail "installed window run: $(cat "$scratch/err")"
  [ "$(stat -c %s "$scratch/logo.png")" -gt 20000 ] || fail "the installed copy drew a blank screen"
fi

# The data read is the installed copy's: a broken installed file stops the launch, naming it.
cp "$prefix/share/rimguard/data/rounds.json" "$scratch/rounds.json"
echo '{ "ROUND": [' >"$prefix/share/rimguard/data/rounds.json"
if out=$(run "$game" --headless --script "$scratch/one.txt" --profile "$scratch/p.db" 2>&1); then
  fail "a broken installed data file went unnoticed"
fi
case $out in *"$prefix/share/rimguard/data/rounds.json"*) ;; *) fail "message does not name the installed file: $out" ;; esac
cp "$scratch/rounds.json" "$prefix/share/rimguard/data/rounds.json"

# No data anywhere: the message names where the program looked.
if [ $hidden = yes ]; then
  rm -r "$prefix/share/rimguard/data"
  if out=$(run "$game" --headless --script "$scratch/one.txt" --profile "$scratch/p.db" 2>&1); then
    fail "ran with no data"
  fi
  expected="rimguard: cannot find the game's data folder; looked in $prefix/share/rimguard/data (does not exist), $source/data (does not exist); name it with --data DIR or RIMGUARD_DATA_DIR"
  [ "$out" = "$expected" ] || fail "message was: $out"
fi
echo "installed copy ran from $prefix (source tree hidden: $hidden)"
