#!/usr/bin/env bash
# The cradle as a user meets it: Enter in the dialog (full screen), a left drag
# across ball 0 and release, the keys s, c, a, r, d, g, a right-button drag
# that crosses the left edge (the cursor must jump to the right side), then Esc
# with exit status 0. Screenshots of each stage are kept in ARTIFACTS.
# Usage: e2e-scene.sh PENDIX X11_SCREENSHOT ARTIFACTS
source "$(dirname "$0")/e2e-common.sh"
shot="$2"
artifacts="$3"
mkdir -p "$artifacts"
start_xvfb
start_app "$1"

dialog=$(wait_window '^Pendix - Configuration$' 30)
xdotool windowfocus "$dialog"
xdotool key Return
main=$(wait_window '^Pendix - ' 30)
xdotool mousemove 640 200 # movement keeps the idle turning from starting
main=$(wait_main_window 30)
xdotool windowfocus "$main"
"$shot" "$artifacts/1-start.png" || fail "no screenshot"

# Ball 0 (model -8, -8, 0) on a 1280 x 1024 screen in the default view:
# scene transform, then the projection with a 90 degree horizontal field.
read -r bx by < <(awk 'BEGIN {
  d = atan2(1, 1) / 45; x = -8; y = -8 + 15; z = 0
  c = cos(-45 * d); s = sin(-45 * d); x1 = c * x + s * z; z1 = -s * x + c * z
  c = cos(15 * d); s = sin(15 * d); y2 = c * y - s * z1; z2 = s * y + c * z1 - 45
  printf "%d %d\n", 640 + 640 * x1 / -z2, 512 - 640 * y2 / -z2 }')
xdotool mousemove "$bx" "$by" mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((bx - 20 * step)) "$by"
  sleep 0.05
done
sleep 0.5
"$shot" "$artifacts/2-pulled.png"
xdotool mouseup 1
sleep 1
"$shot" "$artifacts/3-released.png"

for key in s c a r d g; do
  xdotool key "$key"
  sleep 0.3
done
"$shot" "$artifacts/4-keys.png"

# Right button held, moving left until past the window's left margin.
xdotool mousemove 300 500 mousedown 3
for x in 250 200 150 100 50 10; do
  xdotool mousemove "$x" 500
  sleep 0.1
done
xdotool mouseup 3
location=$(xdotool getmouselocation)
cursor_x=$(echo "$location" | sed -n 's/^x:\([0-9]*\) .*/\1/p')
[ "${cursor_x:-0}" -gt 1200 ] || fail "cursor did not jump to the right edge: $location"
"$shot" "$artifacts/5-turned.png"

kill -0 "$APP_PID" 2>/dev/null || fail "program ended during the run"
xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
echo "ok: drag, keys, wrap-around to x=$cursor_x, exit status 0; screenshots in $artifacts"
