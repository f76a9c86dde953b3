#!/usr/bin/env bash
# Starts the real program and closes the settings dialog with its close box
# (a WM_DELETE_WINDOW request, as a window manager sends): the program must
# end with status 0 without ever making the main window.
# Usage: e2e-close-dialog.sh PENDIX SEND_CLOSE_REQUEST
source "$(dirname "$0")/e2e-common.sh"
start_xvfb
start_app "$1"

dialog=$(wait_window '^Pendix - Configuration$' 30)
"$2" "$dialog" || fail "could not send the close request"

# xdotool's search can report a window that is being destroyed, so each hit
# is checked by its own name; the dialog itself never counts.
for _ in $(seq 300); do
  kill -0 "$APP_PID" 2>/dev/null || break
  for id in $(windows_named '^Pendix - by'); do
    [ "$id" = "$dialog" ] && continue
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    case "$name" in
      "Pendix - by"*) fail "a main window appeared: '$name'" ;;
    esac
  done
  sleep 0.05
done
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the close box"
echo "ok: dialog closed, no main window, exit status 0"
