#!/usr/bin/env bash
# The main window as a desktop program, read from the X server and from the
# program's state file (PENDIX_STATE_FILE): F11 to full screen (the whole
# screen) and back; the size and place remembered across two starts, not
# restored where they no longer fit a screen; never smaller than 320 x 240;
# --still keeps the camera unchanged over 3 s without mouse movement (and the
# view turns without it); `r` still starts the turning; the corner line after
# `s` and gone 2 s later; F1 shows and hides the key list.
# Usage: e2e-window.sh PENDIX X11_SCREENSHOT ARTIFACTS
source "$(dirname "$0")/e2e-common.sh"
pendix=$1
shot=$2
artifacts=$3
mkdir -p "$artifacts"
export PENDIX_STATE_FILE="$E2E_TMP/state"
conf="$XDG_CONFIG_HOME/pendix/pendix.conf"
start_xvfb

# state KEY: the value the program reported last.
state() { sed -n "s/^$1=//p" "$PENDIX_STATE_FILE" 2>/dev/null || true; }
# expect_state KEY VALUE SECONDS: waits until the program reports it.
expect_state() {
  for _ in $(seq $(($3 * 10))); do
    [ "$(state "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 is '$(state "$1")', expected '$2' (within $3 s)"
}
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
  /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%dx%d+%d+%d\n", w, h, x, y }'; }
run() {
  rm -f "$PENDIX_STATE_FILE"
  start_app "$pendix" --skip-dialog --no-sound "$@"
  MAIN=$(wait_main_window 60)
  xdotool windowfocus "$MAIN"
  expect_state client "$(state client)" 1 # the file is there
}
quit() {
  xdotool key Escape
  wait_exit 30
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
}

# 1. F11 both ways, from a window.
run --windowed
[ "$(geometry "$MAIN")" = "800x600+193+110" ] || fail "the window starts at $(geometry "$MAIN")"
xdotool key F11
expect_state fullscreen 1 5
[ "$(geometry "$MAIN")" = "1280x1024+0+0" ] || fail "full screen is $(geometry "$MAIN")"
expect_state corner "Full screen" 2
xdotool key F11
expect_state fullscreen 0 5
[ "$(geometry "$MAIN")" = "800x600+193+110" ] || fail "back from full screen at $(geometry "$MAIN")"

# 2. The minimum size, then a size and place to remember.
xdotool windowsize "$MAIN" 100 80
expect_state client 320x240 5
sleep 0.5
[ "$(geometry "$MAIN" | cut -d+ -f1)" = 320x240 ] || fail "shrunk to $(geometry "$MAIN")"
xdotool windowsize "$MAIN" 640 480 windowmove "$MAIN" 100 80
expect_state client 640x480 5
expect_state position 100,80 5
quit
grep -qx 'window=100,80,640,480' "$conf" || fail "the place is not remembered: $(cat "$conf")"
run --windowed
[ "$(geometry "$MAIN")" = "640x480+100+80" ] || fail "the second start is at $(geometry "$MAIN")"
quit
# A place off every screen is not restored.
sed -i 's/^window=.*/window=3000,2000,640,480/' "$conf"
run --windowed
[ "$(geometry "$MAIN")" = "800x600+193+110" ] || fail "an unfitting place was restored: $(geometry "$MAIN")"
quit

# 3. --still: the camera stays over 3 s without mouse movement; r turns it.
run --windowed --still
first=$(state camera)
sleep 3.5
expect_state camera "$first" 1
[ "$(state autorotate)" = 0 ] || fail "--still: the view turns"
xdotool key r
sleep 1.5
[ "$(state camera)" != "$first" ] || fail "--still: r did not turn the view"
quit
run --windowed
first=$(state camera)
sleep 3.5
[ "$(state camera)" != "$first" ] || fail "without --still the view did not turn by itself"

# 4. The corner line after s, gone after 2 s; the key list on F1, off again.
"$shot" "$artifacts/before-s.png"
xdotool key s
expect_state corner "Shadows off" 2
"$shot" "$artifacts/after-s.png"
# What d and m really do: no volumes without shadows, no sound without a device.
xdotool key d
expect_state corner "Shadow volumes shown once shadows are on" 2
xdotool key d
xdotool key m
expect_state corner "Sound unavailable: switched off at start" 2
sleep 2.5
expect_state corner "" 2
xdotool key F1
expect_state keys shown 2
"$shot" "$artifacts/keys.png"
xdotool key F1
expect_state keys hidden 2
quit
echo "ok: F11 both ways, 320 x 240 at least, place remembered and checked, --still, corner line, F1"
