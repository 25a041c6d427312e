#!/usr/bin/env bash
# Synthesises one of the game's sounds with sox: synth.sh NAME OUT
#   click  a short soft button click      (ButtonClick.wav)
#   fail   a short falling "plop"         (Fail.mp3)
#   music  a calm looping pond tune, 24 s (background.mp3)
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: synth.sh click|fail|music OUT" >&2; exit 2; }
name=$1
out=$2
rate=44100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -R: the same sound on every build.
sx() { sox -R "$@"; }

# Durations in seconds from milliseconds, without a calculator program.
beat_ms=750
secs() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

# A note of the tune: a plucked string softened by a low-pass, fading out.
# note SEMITONES_FROM_A4|rest BEATS OUT
note() {
  local ms=$(($2 * beat_ms))
  if [ "$1" = rest ]; then
    sx -n -r $rate -c 1 "$3" trim 0 "$(secs $ms)"
  else
    sx -n -r $rate -c 1 "$3" synth "$(secs $ms)" pluck %"$1" lowpass 2200 \
       fade q 0.005 "$(secs $ms)" "$(secs $((ms * 6 / 10)))" gain -8
  fi
}

# A bar of the soft pad under the melody: three sine notes, four beats.
pad() {
  local dur
  dur=$(secs $((4 * beat_ms)))
  sx -n -r $rate -c 1 "$4" synth "$dur" sine %"$1" sine %"$2" sine %"$3" remix - \
     fade h 0.4 "$dur" 0.8 gain -20
}

music() {
  # Melody in C major pentatonic, eight bars of four beats (semitones from A4, beats).
  local melody=(
    -9 1  -5 1  -2 1  0 1     3 2  0 1  -2 1
    -5 1  -2 1  0 2           -2 1  -5 1  -9 2
    -9 1  -7 1  -5 1  -2 1    0 3  rest 1
    3 1  0 1  -2 1  -5 1      -7 2  -9 2
  )
  local parts=() i=0
  while [ $i -lt ${#melody[@]} ]; do
    note "${melody[$i]}" "${melody[$((i + 1))]}" "$work/m$i.wav"
    parts+=("$work/m$i.wav")
    i=$((i + 2))
  done
  sx "${parts[@]}" "$work/melody.wav"
  # Chords C, A minor, F, G; the first four bars again an octave lower.
  local chords=(-21 -17 -14  -24 -21 -17  -28 -24 -21  -26 -22 -19)
  local bars=() b
  for b in 0 1 2 3 0 1 2 3; do
    pad "${chords[$((b * 3))]}" "${chords[$((b * 3 + 1))]}" "${chords[$((b * 3 + 2))]}" "$work/p$b.wav"
    bars+=("$work/p$b.wav")
  done
  sx "${bars[@]}" "$work/pad.wav"
  sx -m "$work/melody.wav" "$work/pad.wav" -c 2 "$work/mix.wav" reverb 40 50 60 norm -3
  # Trim to exactly 32 beats so the loop keeps time. Soft plucks and pads
  # hold little above 8 kHz: 48 kbit/s keeps them, at a third of the bytes.
  sx "$work/mix.wav" -C 48 "$out" trim 0 "$(secs $((32 * beat_ms)))" fade q 0.01 -0 0.3
}

case "$name" in
  click) sx -n -r $rate -c 1 -b 16 "$out" synth 0.045 sine 1400-700 synth 0.045 brownnoise mix \
            lowpass 3000 fade q 0.002 0.045 0.04 gain -9 ;;
  fail)  sx -n -r $rate -c 1 "$work/fail.wav" synth 0.32 sine 520-110 fade q 0.004 0.32 0.22 \
            lowpass 1500 gain -4
         sx "$work/fail.wav" -C 128 "$out" ;;
  music) music ;;
  *) echo "synth.sh: unknown sound $name" >&2; exit 2 ;;
esac
