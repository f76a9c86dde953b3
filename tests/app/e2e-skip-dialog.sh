#!/usr/bin/env bash
# The command line on the real program: a bad option ends it at once with
# status 2, the reason and a one-line pointer to --help on stderr; --skip-dialog --windowed --no-sound opens
# the 800 x 600 main window without the settings dialog and without a word
# about sound, and Esc ends it with status 0.
# Usage: e2e-skip-dialog.sh PENDIX
source "$(dirname "$0")/e2e-common.sh"

status=0
"$1" --no-such-option >"$E2E_TMP/bad.out" 2>"$E2E_TMP/bad.err" || status=$?
[ "$status" = 2 ] || fail "status $status for an unknown option, expected 2"
[ ! -s "$E2E_TMP/bad.out" ] || fail "an unknown option wrote to stdout"
case "$(sed -n 1p "$E2E_TMP/bad.err")" in
  "pendix: "*--no-such-option*) ;;
  *) fail "no reason naming the option on stderr: $(cat "$E2E_TMP/bad.err")" ;;
esac
[ "$(wc -l <"$E2E_TMP/bad.err")" = 2 ] ||
    fail "not two lines on stderr: $(cat "$E2E_TMP/bad.err")"
[ "$(sed -n '2,$p' "$E2E_TMP/bad.err")" = "Try 'pendix --help' for more information." ] ||
    fail "not a pointer to --help after the reason: $(cat "$E2E_TMP/bad.err")"

start_xvfb
start_app "$1" --skip-dialog --windowed --no-sound
main=$(wait_main_window 30)
[ -z "$(windows_named '^Pendix - Configuration$')" ] || fail "the settings dialog was created"
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "800x600" ] || fail "client area is '$geometry', expected 800x600 with --windowed"

xdotool windowfocus "$main"
xdotool key Escape
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
grep -Eq '^pendix: effects: shadows on, reflections on, GLSL on; quality auto \(target 30 fps\), frame limit [^,]+, swap interval (-1|0|1) \([^)]*\)$' "$E2E_TMP/app.err" &&
  [ "$(grep -c . "$E2E_TMP/app.err")" = 1 ] ||
  fail "stderr is not the start-up line alone: $(cat "$E2E_TMP/app.err")"
echo "ok: usage and status 2 for a bad option; no dialog, windowed $geometry, exit status 0"
