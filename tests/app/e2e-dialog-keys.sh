#!/usr/bin/env bash
# The settings dialog from the keyboard on the real program: Space unticks
# the focused switch, Tab moves on, Shift+Tab back, Enter starts (the
# switches land in the settings file and the main window opens); a click on a
# switch moves the focus to it; Esc in the dialog ends the program as the
# close box does, without the main window and without writing.
# Usage: e2e-dialog-keys.sh PENDIX
source "$(dirname "$0")/e2e-common.sh"
start_xvfb
conf="$XDG_CONFIG_HOME/pendix/pendix.conf"

start_app "$1" --no-sound
dialog=$(wait_window '^Pendix - Configuration$' 60)
xdotool windowfocus --sync "$dialog"
# Full screen (focused first) off; Tab Tab to reflections, off; Enter.
xdotool key --delay 150 space Tab Tab space Return
main=$(wait_main_window 60)
[ -f "$conf" ] || fail "Start from the keyboard wrote no settings file"
expected=$'fullscreen=false\nshadows=true\nreflections=false\nglsl=true'
[ "$(grep -E '^(fullscreen|shadows|reflections|glsl)=' "$conf")" = "$expected" ] || fail "settings after the keys: $(cat "$conf")"
xdotool windowfocus "$main"
xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after Esc in the main window"

# run_dialog ACTIONS...: a fresh dialog, the actions (xdotool commands, one a
# word), Enter; prints the four switches the settings file then holds.
run_dialog() {
  rm -f "$conf"
  start_app "$1" --no-sound
  shift
  dialog=$(wait_window '^Pendix - Configuration$' 60)
  xdotool windowfocus --sync "$dialog"
  for action in "$@"; do
    eval "xdotool $action"
    sleep 0.2
  done
  xdotool key Return
  main=$(wait_main_window 60)
  xdotool windowfocus "$main"
  xdotool key Escape
  wait_exit 30
  [ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after Esc in the main window"
  grep -E '^(fullscreen|shadows|reflections|glsl)=' "$conf" | cut -d= -f2 | tr '\n' ' '
}

# Shift+Tab from the first switch goes back past Start to the last switch.
got=$(run_dialog "$1" "key shift+Tab" "key shift+Tab" "key space")
[ "$got" = "true true true false " ] || fail "Shift+Tab Shift+Tab Space gave $got"
# A click on reflections unticks it and takes the focus: Space ticks it
# again, Tab goes on to GLSL, Space unticks that.
got=$(run_dialog "$1" 'mousemove --window "$dialog" 112 104 click 1' "key space" "key Tab" "key space")
[ "$got" = "true true true false " ] || fail "click, Space, Tab, Space gave $got"

before=$(cat "$conf")
start_app "$1" --no-sound
dialog=$(wait_window '^Pendix - Configuration$' 60)
xdotool windowfocus --sync "$dialog"
xdotool key --delay 150 space Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after Esc in the dialog"
[ -z "$(windows_named '^Pendix - .*FPS')" ] || fail "Esc in the dialog opened the main window"
[ "$(cat "$conf")" = "$before" ] || fail "Esc in the dialog changed the settings file"
echo "ok: the dialog from the keyboard"
