#!/usr/bin/env bash
# Starts the real program, presses Enter in the settings dialog, waits for the
# frame rate in the main window's caption, checks that the window covers the
# screen (full screen is ticked by default), then ends the program with Esc or
# with the main window's close box and expects a clean exit.
# Usage: e2e-start-escape.sh PENDIX [SEND_CLOSE_REQUEST]
#   with SEND_CLOSE_REQUEST the close box is used instead of Esc.
source "$(dirname "$0")/e2e-common.sh"
start_xvfb
start_app "$1"

dialog=$(wait_window '^Pendix - Configuration$' 30)
xdotool windowfocus "$dialog"
xdotool key Return

main=$(wait_main_window 30)
caption=$(xdotool getwindowname "$main")
[[ "$caption" =~ ^Pendix\ -\ .+\ \[[0-9]+\ FPS\]$ ]] || fail "unexpected caption '$caption'"
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1280x1024" ] || fail "client area is '$geometry', expected the whole 1280x1024 screen"

if [ $# -ge 2 ]; then
  how="the close box"
  "$2" "$main" || fail "could not send the close request"
else
  how="Esc"
  xdotool windowfocus "$main"
  xdotool key Escape
fi
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after $how"
echo "ok: caption '$caption', $how, exit status 0"
