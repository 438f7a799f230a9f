#!/usr/bin/env bash
# Makes the game's audio from nothing but sox's synthesiser: the two looping music tracks
# BGM_MAIN (lobby) and BGM_GAME (battle) and the short effects, as OGG files under assets/audio/.
# Needs sox with its OGG support (Debian: sox libsox-fmt-base). Run it again after changing a
# note; the files it writes are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/audio
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/sfx"
rate=22050

# Frequency of a note name (A4 = 440 Hz), e.g. C4, F#3, Bb2; "R" is a rest.
freq() {
  python3 - "$1" <<'PY'
import sys
n = sys.argv[1]
names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
semi = names[n[0]]
rest = n[1:]
if rest.startswith('#'): semi += 1; rest = rest[1:]
elif rest.startswith('b'): semi -= 1; rest = rest[1:]
semi += (int(rest) - 4) * 12
print(f"{440 * 2 ** (semi / 12):.2f}")
PY
}

# Renders a voice: a list of NOTE:BEATS at a tempo with one sox synth type, into a WAV.
#   voice FILE BPM TYPE VOLUME NOTE:BEATS...
voice() {
  local file=$1 bpm=$2 type=$3 vol=$4
  shift 4
  local parts=() i=0
  for nb in "$@"; do
    local note=${nb%%:*} beats=${nb##*:}
    local dur
    dur=$(python3 -c "print(round(60/$bpm*$beats, 4))")
    local part="$work/$(basename "$file").$i.wav"
    if [ "$note" = R ]; then
      sox -n -r $rate -c 1 "$part" trim 0 "$dur"
    else
      sox -n -r $rate -c 1 "$part" synth "$dur" "$type" "$(freq "$note")" vol "$vol" fade q 0.01 "$dur" 0.04
    fi
    parts+=("$part")
    i=$((i + 1))
  done
  sox "${parts[@]}" "$file"
}

# ---- BGM_MAIN: a calm lobby tune, 84 BPM, Am F C G twice (32 beats).
bpm=84
voice "$work/main_melody.wav" $bpm pluck 0.55 \
  E5:1 C5:0.5 D5:0.5 E5:1 A4:1  F5:1 E5:0.5 D5:0.5 C5:2 \
  G5:1 E5:0.5 C5:0.5 E5:1 G5:1  D5:1 B4:1 D5:1 G4:1 \
  A4:0.5 C5:0.5 E5:1 A5:1 E5:1  F5:0.5 E5:0.5 D5:1 C5:1 A4:1 \
  G4:0.5 C5:0.5 E5:1 G5:1 E5:1  D5:1 C5:0.5 B4:0.5 A4:2
voice "$work/main_bass.wav" $bpm sine 0.6 \
  A2:2 A2:2 F2:2 F2:2 C3:2 C3:2 G2:2 G2:2 A2:2 A2:2 F2:2 F2:2 C3:2 C3:2 G2:2 E2:2
voice "$work/main_pad1.wav" $bpm triangle 0.16 \
  A3:4 F3:4 G3:4 G3:4 A3:4 F3:4 G3:4 G3:4
voice "$work/main_pad2.wav" $bpm triangle 0.14 \
  C4:4 A3:4 C4:4 B3:4 C4:4 A3:4 C4:4 B3:4
voice "$work/main_pad3.wav" $bpm triangle 0.12 \
  E4:4 C4:4 E4:4 D4:4 E4:4 C4:4 E4:4 D4:4
sox -m "$work/main_melody.wav" "$work/main_bass.wav" "$work/main_pad1.wav" "$work/main_pad2.wav" "$work/main_pad3.wav" \
  "$work/main_mix.wav" norm -3
sox "$work/main_mix.wav" -C 3 "$out/BGM_MAIN.ogg" reverb 30

# ---- BGM_GAME: a driving battle tune, 132 BPM, Em C D B twice (32 beats) with drums.
bpm=132
voice "$work/game_lead.wav" $bpm square 0.22 \
  E5:0.5 G5:0.5 B5:0.5 G5:0.5 E5:0.5 G5:0.5 B5:1  C5:0.5 E5:0.5 G5:0.5 E5:0.5 C6:1 B5:1 \
  D5:0.5 F#5:0.5 A5:0.5 F#5:0.5 D5:0.5 F#5:0.5 A5:1  B4:0.5 D#5:0.5 F#5:0.5 D#5:0.5 B5:2 \
  E5:0.5 E5:0.5 G5:0.5 E5:0.5 B5:1 A5:0.5 G5:0.5  C6:1 B5:0.5 A5:0.5 G5:1 E5:1 \
  F#5:1 A5:0.5 F#5:0.5 D5:1 E5:1  D#5:1 F#5:1 B4:2
bass=()
for chord in E2 C2 D2 B1 E2 C2 D2 B1; do
  bass+=("$chord:0.5" "${chord%?}$(( ${chord: -1} + 1 )):0.5" "$chord:0.5" "$chord:0.5" "$chord:0.5" "${chord%?}$(( ${chord: -1} + 1 )):0.5" "$chord:0.5" "$chord:0.5")
done
voice "$work/game_bass.wav" $bpm sawtooth 0.35 "${bass[@]}"
beat=$(python3 -c "print(round(60/$bpm, 4))")
sox -n -r $rate -c 1 "$work/kick.wav" synth 0.12 sine 150-40 vol 0.9 fade q 0 0.12 0.08
sox -n -r $rate -c 1 "$work/hat.wav" synth 0.04 whitenoise vol 0.25 highpass 6000 fade q 0 0.04 0.03
sox "$work/kick.wav" "$work/kick_beat.wav" pad 0 "$(python3 -c "print(round($beat/2 - 0.12, 4))")"
sox -n -r $rate -c 1 "$work/rest_half.wav" trim 0 "$(python3 -c "print(round($beat/2 - 0.04, 4))")"
sox "$work/rest_half.wav" "$work/hat.wav" "$work/hat_beat.wav"
drum=()
for i in $(seq 1 32); do drum+=("$work/kick_beat.wav" "$work/hat_beat.wav"); done
sox "${drum[@]}" "$work/game_drums.wav"
sox -m "$work/game_lead.wav" "$work/game_bass.wav" "$work/game_drums.wav" "$work/game_mix.wav" norm -3
sox "$work/game_mix.wav" -C 3 "$out/BGM_GAME.ogg"

# ---- Effects, a fraction of a second each.
fx() { local name=$1; shift; sox -n -r $rate -c 1 "$work/$name.wav" "$@"; sox "$work/$name.wav" -C 3 "$out/sfx/$name.ogg" norm -4; }
fx TAP synth 0.05 sine 1400 fade q 0 0.05 0.03
# A tap on a control that cannot act: a short low buzz falling away, unlike the click.
fx REFUSE synth 0.18 square 240-150 vol 0.5 lowpass 1500 fade q 0.005 0.18 0.06
fx DRAW synth 0.22 sine 500-1500 fade q 0.01 0.22 0.08
voice "$work/merge.wav" 600 pluck 0.8 C5:1 E5:1 G5:1 C6:2
sox "$work/merge.wav" -C 3 "$out/sfx/MERGE.ogg" norm -4
fx SHOT synth 0.06 pinknoise lowpass 2500 fade q 0 0.06 0.05
fx KILL synth 0.12 square 700-180 vol 0.5 fade q 0 0.12 0.06
fx BOSS synth 1.3 sawtooth 55 tremolo 6 60 lowpass 600 fade q 0.1 1.3 0.5
# The blitz warning: a siren, two falling sweeps over a low pulse.
sox -n -r $rate -c 1 "$work/blitz_a.wav" synth 0.45 square 1300-650 vol 0.35 fade q 0.01 0.45 0.05
sox -n -r $rate -c 1 "$work/blitz_low.wav" synth 0.9 sawtooth 110 tremolo 8 70 lowpass 900 vol 0.5 fade q 0.02 0.9 0.2
sox "$work/blitz_a.wav" "$work/blitz_a.wav" "$work/blitz_siren.wav"
sox -m "$work/blitz_siren.wav" "$work/blitz_low.wav" "$work/blitz.wav"
sox "$work/blitz.wav" -C 3 "$out/sfx/BLITZ.ogg" norm -4
voice "$work/fever.wav" 900 square 0.4 C5:1 E5:1 G5:1 C6:1 E6:1 G6:1 C7:2
sox "$work/fever.wav" -C 3 "$out/sfx/FEVER.ogg" norm -4
voice "$work/result.wav" 240 pluck 0.8 C5:1 E5:1 G5:1 C6:3
sox "$work/result.wav" -C 3 "$out/sfx/RESULT.ogg" norm -4
ls -l "$out" "$out/sfx"
