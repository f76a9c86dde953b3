#!/usr/bin/env bash
# The settings dialog from the keyboard on the real program: Space unticks
# the focused switch, Tab moves on, Enter starts (the switches land in the
# settings file and the main window opens); Esc in the dialog ends the
# program as the close box does, without the main window and without writing.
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
