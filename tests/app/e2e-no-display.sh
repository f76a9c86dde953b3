#!/usr/bin/env bash
# Without a display the program ends at once, with one line saying so (and
# nothing else) and
# status 1, instead of running unseen on a driver that shows nothing: with
# DISPLAY unset and with DISPLAY naming a display that does not exist, both
# with the dialog and without it. (A video driver the user names is still
# honoured: the benchmark's check runs the same start-up with
# SDL_VIDEODRIVER=offscreen.)
# Usage: e2e-no-display.sh PENDIX
source "$(dirname "$0")/e2e-common.sh"
# Without XDG_RUNTIME_DIR, as on a console login: nothing about it is said.
unset SDL_VIDEODRIVER WAYLAND_DISPLAY XDG_RUNTIME_DIR

# A display number no server has: the first free one from :901 on.
absent=901
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done

for display in "" ":$absent"; do
  for options in "--no-sound" "--skip-dialog --windowed --no-sound"; do
    what="DISPLAY='$display' pendix $options"
    status=0
    if [ -n "$display" ]; then export DISPLAY="$display"; else unset DISPLAY; fi
    # shellcheck disable=SC2086
    timeout 20 "$1" $options >"$E2E_TMP/app.out" 2>"$E2E_TMP/app.err" || status=$?
    [ "$status" != 124 ] || fail "$what still ran after 20 s"
    [ "$status" = 1 ] || fail "$what ended with status $status, expected 1"
    grep -q 'cannot open display' "$E2E_TMP/app.err" || fail "$what did not say 'cannot open display'"
    [ "$(wc -l <"$E2E_TMP/app.err")" = 1 ] || fail "$what said more than the one line: $(cat "$E2E_TMP/app.err")"
    if [ -n "$display" ]; then
      grep -q "cannot open display \":$absent\"" "$E2E_TMP/app.err" || fail "$what did not name the display"
    fi
    [ ! -e "$XDG_CONFIG_HOME/pendix/pendix.conf" ] || fail "$what wrote the settings file"
  done
done
echo "ok: no display, one line and status 1"
