#!/usr/bin/env bash
# The browser build's tests (tools/test.sh runs them after the native suite):
# - the node runner plays every headless test script with the output and exit status of the
#   native program, line for line;
# - recordings cross: the native program's replay under node, and node's under the native
#   program, reach the same digest (a battle by taps, and a fifteen-minute DIAMOND battle);
# - the page in headless Chromium (tests/web/page_test.py): a script ends on the lobby, which
#   looks as the native screenshot does, the profile outlives a reload, a damaged stored
#   profile is kept aside with the logo screen's notice, a second tab plays without saving and
#   says so, the page starts offline after a first visit, and a new version on the server
#   replaces that offline copy at the next visit.
#   bash tools/test-web.sh NATIVE_PROGRAM
set -euo pipefail
cd "$(dirname "$0")/.."
native="$(realpath "${1:-build-test/rimguard}")"
bash tools/build-web.sh
runner=out/web-node/rimguard.js
tmp="$(mktemp -d "${TMPDIR:-/tmp}/rimguard-web-test-XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
echo '{}' >"$tmp/settings.json"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  echo "FAILED: $*"
  failed=$((failed + 1))
}

# Each build plays the script on a fresh profile and empty settings of its own (a script may switch
# a setting, which the file keeps); stdout and the exit status count.
for script in tests/scripts/*.txt; do
  name="$(basename "$script" .txt)"
  set +e
  echo '{}' >"$tmp/$name-native.json"
  echo '{}' >"$tmp/$name-node.json"
  "$native" --headless --script "$script" --seed 7 --profile "$tmp/$name-native.db" \
    --settings "$tmp/$name-native.json" >"$tmp/$name.native" 2>/dev/null
  native_rc=$?
  node "$runner" --headless --script "$script" --seed 7 --profile "$tmp/$name-node.db" \
    --settings "$tmp/$name-node.json" >"$tmp/$name.node" 2>"$tmp/$name.node-err"
  node_rc=$?
  set -e
  if [ "$native_rc" != "$node_rc" ]; then
    fail "$name: exit status $native_rc natively, $node_rc under node"
    head -n 5 "$tmp/$name.node-err"
  elif ! diff "$tmp/$name.native" "$tmp/$name.node" >"$tmp/$name.diff"; then
    fail "$name: the node runner printed other lines (< native, > node):"
    head -n 10 "$tmp/$name.diff"
  else
    pass
  fi
done
echo "node runner: $passed scripts print what the native program prints"

# Recordings cross between the builds: a battle played by taps, with merges and draws, both
# ways; and the fifteen-minute DIAMOND battle of battle_report.txt, to the same last frame and
# end state (gold, towers, base, every monster's hit points).
replay_check() {  # RECORDER PLAYER NAME SCRIPT SEED
  local rec="$tmp/$3.rec" out
  set +e
  $1 --headless --script "tests/scripts/$4.txt" --seed "$5" --profile "$tmp/$3.db" \
    --settings "$tmp/settings.json" --record "$rec" >/dev/null 2>&1
  out="$($2 --replay "$rec" 2>&1)"
  local rc=$?
  set -e
  echo "$3: $out"
  if [ $rc -ne 0 ] || ! grep -q "(the same as recorded)" <<<"$out"; then fail "$3: exit status $rc"; else pass; fi
}
replay_check "$native" "node $runner" "native recording under node" play_by_taps 11
replay_check "node $runner" "$native" "node recording natively" play_by_taps 11
replay_check "$native" "node $runner" "native DIAMOND battle under node" battle_report 7

# The page: the native screenshot of the same script is the reference.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  shoot=(xvfb-run -a -s "-screen 0 1080x1920x24" "$native")
else
  shoot=("$native")
fi
"${shoot[@]}" --screenshot "$tmp/native-lobby.png" --frames 30 --script tests/scripts/lobby_fresh.txt \
  --profile "$tmp/shot.db" --settings "$tmp/settings.json" >/dev/null
if python3 tests/web/page_test.py out/web "$tmp/native-lobby.png" tests/scripts; then
  passed=$((passed + 5))
else
  failed=$((failed + 1))
fi
echo "web: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
