#!/usr/bin/env bash
# Crash trials: kills the real program with kill -9 at random moments, N times, and checks what
# the next launch finds in the profile.
#
#   tools/crash-trials.sh N [BINARY]      (BINARY: $RIMGUARD_BINARY, else build-test/rimguard)
#
# Four kinds of trial take turns:
# - key writes: a script sets a key again and again and prints each value once the set returned;
#   the next launch must find the last printed value (or the one being written at the kill);
# - battle saves: the settings page's save button, again and again with new gold and round; the
#   next launch must find the last printed snapshot whole (gold and round from the same save) and
#   resume it;
# - first launches: a launch on no profile at all, killed while it creates and seeds the file;
# - purchases: every kind of purchase in turn (the relic draw for diamonds, the video draw, a
#   ticket pack, the battle's permanent upgrade, a reroll and an offer of the rolling shop, the
#   result's payment), again and again, printing the profile after each; a run without a kill
#   gives the states a profile passes through, and the next launch must find the state last
#   printed or the one after it: any other state of the run is a lost write, a state the run never
#   passes through a half purchase.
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

# The purchase script. A state is the line of the values of these keys, printed after each step.
state_keys="USER_LEVEL USER_EXP USER_DIAMOND USER_TICKET"
for n in 0 1 2 3 4 5 6 7; do state_keys="$state_keys RELIC_LEVEL_$n RELIC_EXP_$n"; done
state_keys="$state_keys SHOP_NORMAL SHOP_MAGIC SHOP_RARE SHOP_UNIQUE SHOP_EPIC CLEAR_UNRANKED SAVED_GAME"
print_state() {  # OWED: printed while the result shows gains it has not paid yet
  echo "print profile ${1:-STATE}"
  for k in $state_keys; do echo "print profile $k"; done
}
printf 'set profile USER_TUTORIAL 1\nset profile USER_PLEASE 1\nset profile USER_DIAMOND 1000000\nset profile USER_TICKET 1000000\n' >"$work/buy-setup.txt"
buys_script="$work/buys.txt"
{
  echo "set network on"  # the shop sells only online
  for i in $(seq 1 6); do  # two relic draws a turn; every relic can top out within thirty
    echo "scene 2_MAIN"; echo "frames 2"; print_state
    printf 'tap BUTTON_SHOP\ntap SHOP_RELIC/4_PRODUCT_1\ntap RESULT_BUY/5_BUY\nframes 2\n'; print_state
    printf 'tap RESULT_RELIC_EFFECT/CLOSED\nwait 0.7\ntap RESULT_RELIC/BUTTON_OK\n'
    printf 'tap SHOP_RELIC/4_PRODUCT_0\nwait 16\n'; print_state  # the video, watched to its end
    printf 'tap RESULT_RELIC_EFFECT/CLOSED\nwait 0.7\ntap RESULT_RELIC/BUTTON_OK\n'
    printf 'tap TAB_SHOP_TICKET\ntap SHOP_TICKET/4_PRODUCT_%d\ntap RESULT_BUY/5_BUY\nframes 2\n' $((i % 4)); print_state
    printf 'set state MNG_DATA._GAME_MODE 100\nscene 3_GAME\nframes 1\n'; print_state
    printf 'tap BUTTON_MENU\ntap 2_ICON_SHOP\ntap MENU_SHOP/3_LABEL_%s\n' \
      "$(echo NORMAL MAGIC RARE UNIQUE EPIC | cut -d' ' -f$((i % 5 + 1)))"; print_state
    printf 'tap 2_ICON_TOWER\ntap MENU_TOWER/BUTTON_REROLL\n'; print_state
    printf 'tap 3_BOX_%d\n' $((i % 2)); print_state
    # No towers: the base falls, the result opens (the gains are owed), home pays them.
    printf 'tap BUTTON_BACK\nset state MNG_OBJECT._EXP 30\nset state MNG_OBJECT._TICKET 3\nset state MNG_OBJECT._DIAMOND 2\n'
    printf 'tap BUTTON_SPEED\ntap BUTTON_SPEED\ntap BUTTON_SPEED\nwait 40\n'; print_state OWED
    printf 'wait 8\ntap POPUP_RESULT/3_HOME/BUTTON_HOME\nwait 1\n'; print_state
  done
} >"$buys_script"
print_state >"$work/buy-look.txt"
# The states of a file, one a line, in order: "STATE|values" or "OWED|values".
states_of() {
  awk '/^profile (STATE|OWED) / { if (n++) print s; s = $2 "|"; next }
       /^profile / { sub(/.* = /, ""); s = s " " $0 } END { if (n) print s }' "$1"
}
"$binary" --headless --script "$work/buy-setup.txt" --profile "$work/buy-start.db" >/dev/null 2>&1
cp "$work/buy-start.db" "$work/buy-reference.db"
reference_start=$(date +%s%N)
"$binary" --headless --script "$buys_script" --profile "$work/buy-reference.db" >"$work/buy-reference" 2>"$work/buy-reference.err" ||
  { echo "crash-trials: the purchase script does not run: $(tail -n 2 "$work/buy-reference.err")" >&2; exit 2; }
reference_ms=$((($(date +%s%N) - reference_start) / 1000000))
states_of "$work/buy-reference" >"$work/buy-states"
reference_states=$(wc -l <"$work/buy-states")

runs=0 keys=0 saves=0 firsts=0 buys=0
damaged=0 lost=0 half=0 unresumed=0 acknowledged=0

fault() {  # kind, message
  echo "crash-trials: trial $runs ($1): $2" >&2
}

# The value printed last for KEY in FILE ("profile KEY = V"), or empty.
last_value() { { grep -a "^profile $1 = " "$2" || true; } | tail -n 1 | sed 's/.* = //'; }
value_of() { { grep -a "^$1 = " "$2" || true; } | tail -n 1 | sed 's/.* = //'; }

# Starts the program on PROFILE with SCRIPT, kills it after a random 20..MS ms (1500).
run_and_kill() {
  local profile="$1" script="$2" out="$3" most="${4:-1500}"
  "$binary" --headless --script "$script" --profile "$profile" >"$out" 2>"$out.err" &
  local pid=$!
  local ms=$((20 + (RANDOM * 32768 + RANDOM) % (most - 20)))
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
  case $((runs % 4)) in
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
    3)
      buys=$((buys + 1))
      cp "$work/buy-start.db" "$profile"
      run_and_kill "$profile" "$buys_script" "$dir/out" "$reference_ms"
      printed=$(states_of "$dir/out" | wc -l)
      acknowledged=$((acknowledged + (printed > 0 ? printed - 1 : 0)))
      look "$profile" "$work/buy-look.txt" "$dir/look" || continue
      found="$(states_of "$dir/look" | cut -d'|' -f2)"
      # Where the run was: the state printed last (1-based line), or the start. The next launch
      # may find it, the one being written, or (after gains owed) their payment at its start; gains
      # the result had shown must be paid by then.
      verdict=$(awk -F'|' -v at=$((printed > 0 ? printed : 1)) -v found="$found" '
        { state[NR] = $2; owed[NR] = $1 == "OWED" }
        END {
          for (j = at + owed[at]; j <= at + 2 && j <= NR; j++) if (state[j] == found) { print "ok"; exit }
          for (j = 1; j <= at; j++) if (state[j] == found) { print "lost"; exit }
          print "half"
        }' "$work/buy-states")
      if [ "$verdict" = lost ]; then
        fault purchases "after $printed printed states the profile holds an earlier one"
        lost=$((lost + 1))
      elif [ "$verdict" = half ]; then
        fault purchases "after $printed printed states the profile holds one the run never passes through:$found"
        half=$((half + 1))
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

echo "crash trials: $runs kill -9 trials ($keys key writes, $saves battle saves, $firsts first launches," \
  "$buys purchase runs of $reference_states states in ${reference_ms} ms), $acknowledged acknowledged writes before the kills"
echo "crash trials: $damaged damaged profiles, $lost lost acknowledged writes, $half half-written snapshots or purchases," \
  "$unresumed snapshots that did not resume"
[ $((damaged + lost + half + unresumed)) -eq 0 ]
