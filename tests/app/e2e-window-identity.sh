#!/usr/bin/env bash
# The windows as a desktop sees them: the dialog and the main window carry the
# program's icon (_NET_WM_ICON, 48 x 48) and the window class that the desktop
# entry names in StartupWMClass (the entry's own name), so docks show the icon
# and tie the windows to their launcher.
# Usage: e2e-window-identity.sh PENDIX DESKTOP_ENTRY
source "$(dirname "$0")/e2e-common.sh"
start_xvfb
entry_class=$(sed -n 's/^StartupWMClass=//p' "$2")
[ "$entry_class" = "$(basename "$2" .desktop)" ] ||
  fail "StartupWMClass '$entry_class' is not the entry's name $(basename "$2" .desktop)"

# check_window ID WHAT: its class is the entry's, its icon is there and 48 x 48.
check_window() {
  local class icon
  class=$(xprop -id "$1" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$entry_class\", \"$entry_class\"" ] ||
    fail "$2: $class, expected the class $entry_class"
  icon=$(xprop -id "$1" -notype _NET_WM_ICON | sed -n 1,2p)
  case "$icon" in
    *"Icon (48 x 48):"*) ;;
    *) fail "$2: no 48 x 48 icon: $icon" ;;
  esac
}

start_app "$1" --no-sound
dialog=$(wait_window '^Pendix - Configuration$' 60)
check_window "$dialog" "the settings dialog"
xdotool windowfocus --sync "$dialog"
xdotool key space Return # windowed: "Fullscreen" has the focus first
main=$(wait_main_window 60)
check_window "$main" "the main window"
xdotool windowfocus "$main"
xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after Esc"
echo "ok: class $entry_class and the icon on both windows"
