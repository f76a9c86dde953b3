#!/usr/bin/env bash
# Unticks the four switches in the settings dialog with mouse clicks, presses
# Enter and expects a windowed main window: client area 800 x 600 at (193, 110)
# (no window manager here, so the frame adds nothing), then Esc ends it.
# Usage: e2e-windowed.sh PENDIX
source "$(dirname "$0")/e2e-common.sh"
start_xvfb
start_app "$1"

dialog=$(wait_window '^Pendix - Configuration$' 30)
xdotool windowfocus --sync "$dialog"
# The pointer rests on the dialog for a few of its frames before the first
# click: a click in the dialog's first frames, or before its focus arrives,
# can be lost (seen once in a bare Debian 13: full screen stayed ticked).
xdotool mousemove --window "$dialog" 111 31
sleep 0.5
# The boxes' squares: the group box's left (88) plus 16, and each box's top.
for top in 24 48 96 152; do
  xdotool mousemove --window "$dialog" 111 $((top + 7)) click 1
  sleep 0.3
done
xdotool key Return

main=$(wait_main_window 30)
info=$(xdotool getwindowgeometry "$main")
geometry=$(echo "$info" | sed -n 's/.*Geometry: //p')
position=$(echo "$info" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$geometry" = "800x600" ] || fail "client area is '$geometry', expected 800x600 with full screen off"
[ "$position" = "193,110" ] || fail "window at '$position', expected 193,110"

xdotool windowfocus "$main"
xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
echo "ok: windowed $geometry at $position, exit status 0"
