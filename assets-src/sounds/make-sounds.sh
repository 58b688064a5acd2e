#!/usr/bin/env bash
# Synthesises the game's sound effects with sox and writes them as mono 44.1 kHz Ogg
# Vorbis files to assets/audio_ogg/, one per sound name of audio_ogg.json. Every sound is
# built from sine or plucked tones on musical intervals, shaped with soft fades so
# nothing clicks, given a short room tail and normalised to -3 dBFS.
#
# Usage: assets-src/sounds/make-sounds.sh [output-dir]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../assets/audio_ogg}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

RATE=44100
# Intermediate files are 32-bit float so no dither noise enters before the last step.
FMT=(-r "$RATE" -c 1 -e floating-point -b 32)

# tone FILE SECONDS KIND FREQ ATTACK [GAIN_DB]: one note with a quick soft attack and a
# decay over the rest of its length.
tone() {
  local file=$1 len=$2 kind=$3 freq=$4 attack=$5 gain=${6:-0}
  sox -D -n "${FMT[@]}" "$work/$file" synth "$len" "$kind" "$freq" \
    fade q "$attack" "$len" "$(awk "BEGIN{print $len - $attack}")" gain "$gain"
}

# bell FILE SECONDS FREQ [GAIN_DB]: a soft chime, the fundamental with a quieter octave
# and twelfth that die away faster.
bell() {
  local file=$1 len=$2 freq=$3 gain=${4:-0}
  local f2 f3
  f2=$(awk "BEGIN{print $freq * 2}")
  f3=$(awk "BEGIN{print $freq * 3}")
  tone "$file.1.wav" "$len" sine "$freq" 0.004 0
  tone "$file.2.wav" "$(awk "BEGIN{print $len * 0.6}")" sine "$f2" 0.004 -9
  tone "$file.3.wav" "$(awk "BEGIN{print $len * 0.35}")" sine "$f3" 0.004 -15
  sox -D -m "$work/$file.1.wav" "$work/$file.2.wav" "$work/$file.3.wav" "${FMT[@]}" \
    "$work/$file" gain "$gain"
}

# at FILE SECONDS: the same sound delayed by SECONDS of silence.
at() {
  sox -D "$work/$1" "${FMT[@]}" "$work/at.$2.$1" pad "$2" 0
  echo "$work/at.$2.$1"
}

# finish NAME REVERB WAV...: mixes the parts, adds a small room, trims the tail to
# silence, normalises to -3 dBFS and encodes.
finish() {
  local name=$1 room=$2
  shift 2
  local mixed="$work/$name.mix.wav"
  if [ $# -gt 1 ]; then
    sox -D -m "$@" "${FMT[@]}" "$mixed"
  else
    sox -D "$1" "${FMT[@]}" "$mixed"
  fi
  local shaped="$work/$name.shaped.wav"
  if [ "$room" -gt 0 ]; then
    sox -D "$mixed" "${FMT[@]}" "$shaped" pad 0 0.25 reverb "$room" 60 40 100 0 -6
  else
    cp "$mixed" "$shaped"
  fi
  # Cut the trailing near-silence, then fade the last 40 ms so the end is smooth.
  sox -D "$shaped" "${FMT[@]}" "$work/$name.trim.wav" reverse silence 1 0.005 -60d reverse
  local len
  len=$(sox --i -D "$work/$name.trim.wav")
  sox "$work/$name.trim.wav" -r "$RATE" -c 1 -C 5 "$out/$name.ogg" \
    fade q 0 "$len" 0.04 gain -n -3
}

# Notes (equal temperament, A4 = 440 Hz).
E4=329.63; G4=392.00; A4=440.00; C5=523.25; E5=659.25; G5=783.99; A5=880.00
C6=1046.50; E6=1318.51; G6=1567.98

# A touch on a grid cell: a short soft pluck.
tone chip.wav 0.09 pluck "$A5" 0.002 -6
finish move_chip 0 "$work/chip.wav"

# A button: a very short, muted tick.
tone click.wav 0.05 sine 1800 0.001 0
tone click-low.wav 0.05 sine 900 0.001 -6
finish btn-click 0 "$work/click.wav" "$work/click-low.wav"

# A word found: a quick rising major arpeggio.
bell w1.wav 0.35 "$C5"; bell w2.wav 0.35 "$E5"; bell w3.wav 0.45 "$G5"
finish fx-win 20 "$work/w1.wav" "$(at w2.wav 0.08)" "$(at w3.wav 0.16)"

# The last word: a longer arpeggio up to the octave, closing on the whole chord.
bell l1.wav 0.5 "$C5"; bell l2.wav 0.5 "$E5"; bell l3.wav 0.5 "$G5"
bell l4.wav 0.8 "$C6"; bell l5.wav 0.8 "$E6" -6; bell l6.wav 0.8 "$G6" -9
finish win-short_6 30 "$work/l1.wav" "$(at l2.wav 0.11)" "$(at l3.wav 0.22)" \
  "$(at l4.wav 0.33)" "$(at l5.wav 0.36)" "$(at l6.wav 0.39)"

# A selection that spells no word: a short, soft low knock falling a semitone.
tone m1.wav 0.08 triangle 220 0.003 0
tone m2.wav 0.12 triangle 207.65 0.003 -3
finish fx-miss 8 "$work/m1.wav" "$(at m2.wav 0.05)"

# A word found before, selected again: the same soft note twice, quietly.
bell a1.wav 0.18 "$E5" -4; bell a2.wav 0.22 "$E5" -6
finish fx-again 10 "$work/a1.wav" "$(at a2.wav 0.1)"

# Blitz time ran out: a soft falling minor third.
tone lo1.wav 0.4 triangle "$G4" 0.02 0
tone lo2.wav 0.6 triangle "$E4" 0.02 0
finish fx-lose 25 "$work/lo1.wav" "$(at lo2.wav 0.3)"

# The lobby's next and previous buttons: a rising and a falling fourth.
tone up1.wav 0.12 sine "$E5" 0.004 0; tone up2.wav 0.16 sine "$A5" 0.004 0
finish fx-increase-bet 10 "$work/up1.wav" "$(at up2.wav 0.07)"
tone dn1.wav 0.12 sine "$A5" 0.004 0; tone dn2.wav 0.16 sine "$E5" 0.004 0
finish fx-decrease-bet 10 "$work/dn1.wav" "$(at dn2.wav 0.07)"

# A modal layer appears: a gentle two-note chime.
bell p1.wav 0.5 "$G5"; bell p2.wav 0.6 "$C6" -2
finish fx-popup 30 "$work/p1.wav" "$(at p2.wav 0.09)"

# A flashing modal layer: the chime with a sparkle of high notes on top.
bell f1.wav 0.5 "$C6"; bell f2.wav 0.5 "$E6" -3; bell f3.wav 0.6 "$G6" -5
bell f4.wav 0.6 2093.00 -8
finish fx-popup-flash 30 "$work/f1.wav" "$(at f2.wav 0.06)" "$(at f3.wav 0.12)" \
  "$(at f4.wav 0.18)"

echo "wrote $(ls "$out"/*.ogg | wc -l) sounds to $out"
