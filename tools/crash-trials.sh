#!/usr/bin/env bash
# Crash trials: kills the real program with kill -9 at random moments, N times, and checks what
# the next launch finds in the profile.
#
#   tools/crash-trials.sh N [BINARY]      (BINARY: $RIMGUARD_BINARY, else build-test/rimguard)
#
# Three kinds of trial take turns:
# - key writes: a script sets a key again and again and prints each value once the set returned;
#   the next launch must find the last printed value (or the one being written at the kill);
# - battle saves: the settings page's save button, again and again with new gold and round; the
#   next launch must find the last printed snapshot whole (gold and round from the same save) and
#   resume it;
# - first launches: a launch on no profile at all, killed while it creates and seeds the file.
# Every next launch must open the profile without calling it damaged. Prints the figures and
# exits 1 when any trial found a fault. TRIALS_SEED fixes the random moments.
set -euo pipefail
cd "$(dirname "$0")/.."
trials="${1:?usage: tools/crash-trials.sh N [BINARY]}"
binary="${2:-${RIMGUARD_BINARY:-build-test/rimguard}}"
[ -x "$binary" ] || { echo "crash-trials: no program at $binary (build it first)" >&2; exit 2; }
RANDOM="${TRIALS_SEED:-$$}"

work="$(mktemp -d "${TMPDIR:-/tmp}/rimguard-crash-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The scripts the trials play. The key script sets 1, 2, 3, ... and prints each.
keys_script="$work/keys.txt"
for i in $(seq 1 20000); do printf 'set profile USER_TICKET %d\nprint profile USER_TICKET\n' "$i"; done >"$keys_script"
saves_script="$work/saves.txt"
{
  echo "set profile USER_TUTORIAL 1"  # the tutorial, seen: the battle's controls take taps
  echo "set state MNG_DATA._GAME_MODE 100"
  for i in $(seq 1 400); do
    printf 'scene 3_GAME\nset state MNG_OBJECT._MONEY %d\nset state MNG_OBJECT._ROUND %d\n' "$((1000 + i))" "$((i % 50))"
    printf 'tap BUTTON_MENU\ntap 2_ICON_SETTING\ntap BUTTON_SAVE\nprint profile _MONEY\n'
  done
} >"$saves_script"
printf 'print profile USER_LEVEL\n' >"$work/first.txt"
printf 'print profile USER_TICKET\nprint profile SAVED_GAME\nprint profile _MONEY\nprint profile _ROUND\n' >"$work/look.txt"
printf 'set profile USER_TUTORIAL 1\nset state MNG_DATA._GAME_MODE 100\nscene 3_GAME\nprint state MNG_OBJECT._MONEY\nprint state MNG_OBJECT._ROUND\n' >"$work/resume.txt"

runs=0 keys=0 saves=0 firsts=0
damaged=0 lost=0 half=0 unresumed=0 acknowledged=0

fault() {  # kind, message
  echo "crash-trials: trial $runs ($1): $2" >&2
}

# The value printed last for KEY in FILE ("profile KEY = V"), or empty.
last_value() { { grep -a "^profile $1 = " "$2" || true; } | tail -n 1 | sed 's/.* = //'; }
value_of() { { grep -a "^$1 = " "$2" || true; } | tail -n 1 | sed 's/.* = //'; }

# Starts the program on PROFILE with SCRIPT, kills it after a random 20..1500 ms.
run_and_kill() {
  local profile="$1" script="$2" out="$3"
  "$binary" --headless --script "$script" --profile "$profile" >"$out" 2>"$out.err" &
  local pid=$!
  local ms=$((20 + RANDOM % 1480))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Opens the profile as the next launch would; counts a damaged one. Its output in $1.look.
look() {
  local profile="$1" script="$2" out="$3"
  if ! "$binary" --headless --script "$script" --profile "$profile" >"$out" 2>"$out.err"; then
    fault look "the next launch failed: $(head -c 300 "$out.err")"
    damaged=$((damaged + 1))
    return 1
  fi
  if grep -aq "is damaged\|is not a Rimguard profile\|cannot open the profile\|cannot write the profile" "$out.err" ||
    compgen -G "$profile.damaged-*" >/dev/null; then
    fault look "the profile was not healthy: $(head -c 300 "$out.err")"
    damaged=$((damaged + 1))
    return 1
  fi
}

for ((runs = 1; runs <= trials; runs++)); do
  dir="$work/t$runs"
  mkdir "$dir"
  profile="$dir/profile.db"
  case $((runs % 3)) in
    1)
      keys=$((keys + 1))
      run_and_kill "$profile" "$keys_script" "$dir/out"
      ack="$(last_value USER_TICKET "$dir/out")"
      look "$profile" "$work/look.txt" "$dir/look" || continue
      found="$(last_value USER_TICKET "$dir/look")"
      if [ -n "$ack" ]; then
        acknowledged=$((acknowledged + ack))
        if [ "$found" -lt "$ack" ] || [ "$found" -gt $((ack + 1)) ]; then
          fault keys "the last acknowledged write was $ack, the profile holds $found"
          lost=$((lost + 1))
        fi
      fi
      ;;
    2)
      saves=$((saves + 1))
      run_and_kill "$profile" "$saves_script" "$dir/out"
      ack="$(last_value _MONEY "$dir/out")"
      look "$profile" "$work/look.txt" "$dir/look" || continue
      [ -n "$ack" ] && [ "$ack" -gt 0 ] || continue
      acknowledged=$((acknowledged + ack - 1000))
      flag="$(last_value SAVED_GAME "$dir/look")"
      money="$(last_value _MONEY "$dir/look")"
      round="$(last_value _ROUND "$dir/look")"
      if [ "$flag" != 1 ] || [ "$money" -lt "$ack" ] || [ "$money" -gt $((ack + 1)) ]; then
        fault saves "the last acknowledged save had gold $ack; the profile holds flag $flag, gold $money"
        lost=$((lost + 1))
        continue
      fi
      if [ "$round" != $(((money - 1000) % 50)) ]; then
        fault saves "gold $money and round $round come from different saves"
        half=$((half + 1))
        continue
      fi
      "$binary" --headless --script "$work/resume.txt" --profile "$profile" >"$dir/resume" 2>"$dir/resume.err" || true
      if [ "$(value_of "state MNG_OBJECT._MONEY" "$dir/resume")" != "$money" ] ||
        [ "$(value_of "state MNG_OBJECT._ROUND" "$dir/resume")" != "$round" ]; then
        fault saves "the saved battle (gold $money, round $round) did not resume: $(grep -a snapshot "$dir/resume.err" | head -n 1)"
        unresumed=$((unresumed + 1))
      fi
      ;;
    0)
      firsts=$((firsts + 1))
      run_and_kill "$profile" "$work/first.txt" "$dir/out"
      look "$profile" "$work/look.txt" "$dir/look" || true
      ;;
  esac
  rm -rf "$dir"
done
runs=$((runs - 1))

echo "crash trials: $runs kill -9 trials ($keys key writes, $saves battle saves, $firsts first launches)," \
  "$acknowledged acknowledged writes before the kills"
echo "crash trials: $damaged damaged profiles, $lost lost acknowledged writes, $half half-written snapshots," \
  "$unresumed snapshots that did not resume"
[ $((damaged + lost + half + unresumed)) -eq 0 ]
