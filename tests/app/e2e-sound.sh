#!/usr/bin/env bash
# The click of the balls on the real program, heard through SDL's disk audio
# driver: --skip-dialog --windowed, ball 0 dragged out with the mouse and let
# go, then the audio file holds click bursts separated by silence; after 'm'
# it holds silence only. Esc ends the program with status 0.
# Usage: e2e-sound.sh PENDIX
source "$(dirname "$0")/e2e-common.sh"
audio="$E2E_TMP/audio.f32" # stereo 32-bit float, 44100 frames a second

# bursts FILE FROM_SECONDS: start times (s) of the bursts of sound after
# FROM_SECONDS, one a line; a burst ends after 50 ms below the threshold.
bursts() {
  od -An -v -f -w8 "$1" | awk -v from="$2" '
    { t = (NR - 1) / 44100
      if (t < from) next
      loud = ($1 > 0.002 || $1 < -0.002 || $2 > 0.002 || $2 < -0.002)
      if (loud && !inburst) { printf "%.3f\n", t; inburst = 1 }
      if (loud) last = t
      else if (inburst && t - last > 0.05) inburst = 0 }'
}

seconds_written() {
  echo $(($(stat -c %s "$audio") / 8)) | awk '{ printf "%.3f", $1 / 44100 }'
}

start_xvfb
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" start_app "$1" --skip-dialog --windowed
main=$(wait_window '^Pendix - ' 30)
xdotool mousemove --window "$main" 400 100 # movement keeps the idle turning from starting
main=$(wait_main_window 30)
xdotool windowfocus "$main"

# Ball 0 (model -8, -8, 0) in the 800 x 600 window's default view.
read -r bx by < <(awk 'BEGIN {
  d = atan2(1, 1) / 45; x = -8; y = -8 + 15; z = 0
  c = cos(-45 * d); s = sin(-45 * d); x1 = c * x + s * z; z1 = -s * x + c * z
  c = cos(15 * d); s = sin(15 * d); y2 = c * y - s * z1; z2 = s * y + c * z1 - 45
  printf "%d %d\n", 400 + 400 * x1 / -z2, 300 - 400 * y2 / -z2 }')
quiet_until=$(seconds_written)
xdotool mousemove --window "$main" "$bx" "$by" mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove --window "$main" $((bx - 20 * step)) "$by"
  sleep 0.05
done
sleep 0.5
[ -z "$(bursts "$audio" "$quiet_until")" ] || fail "clicks while the ball was only pulled out"
xdotool mouseup 1
sleep 5
heard=$(bursts "$audio" "$quiet_until")
count=$(echo "$heard" | grep -c . || true)
[ "$count" -ge 2 ] || fail "expected at least two clicks after the release, heard: $heard"

xdotool key m
sleep 0.3
muted_from=$(seconds_written)
sleep 4
after=$(bursts "$audio" "$muted_from")
[ -z "$after" ] || fail "clicks after 'm': $after"

xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
echo "ok: clicks at $(echo $heard) s of audio time, none after 'm', exit status 0"
