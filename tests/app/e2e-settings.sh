#!/usr/bin/env bash
# The dialog's switches remembered by the real program, seen through the main
# window's size (full screen or 800 x 600) and the settings file:
#  1. a first start writes the four switches, all ticked, when Start is pressed;
#  2. --windowed and --no-shadows change that run only: the file keeps them ticked;
#  3. a file with fullscreen=false makes the next start windowed without options;
#  4. a damaged file: one stderr line, the defaults, and Start writes a good file;
#  5. a settings folder that cannot be made: one stderr line, and the program runs.
# Usage: e2e-settings.sh PENDIX
source "$(dirname "$0")/e2e-common.sh"
pendix=$1
conf="$XDG_CONFIG_HOME/pendix/pendix.conf"
start_xvfb

# run_to_main [OPTION...]: starts the program, presses Start, prints the main
# window's client size, then ends it with Esc (exit status 0 expected).
run_to_main() {
  start_app "$pendix" --no-sound "$@"
  local dialog main geometry
  dialog=$(wait_window '^Pendix - Configuration$' 30)
  xdotool windowfocus "$dialog"
  xdotool key Return
  main=$(wait_main_window 60)
  geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p')
  xdotool windowfocus "$main"
  xdotool key Escape
  wait_exit 30
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
  # What the settings said on stderr: all but the start-up line of the effects.
  grep -v '^pendix: effects: ' "$E2E_TMP/app.err" >"$E2E_TMP/settings.err" || true
  echo "$geometry"
}

# expect_switches FULLSCREEN SHADOWS REFLECTIONS GLSL: the file's values.
expect_switches() {
  local key value i=1
  for key in fullscreen shadows reflections glsl; do
    value=$(sed -n "s/^$key=//p" "$conf")
    eval "want=\${$i}"
    [ "$value" = "$want" ] || fail "$key=$value in the file, expected $want: $(cat "$conf")"
    i=$((i + 1))
  done
}

[ ! -e "$conf" ] || fail "a settings file before the first start"
geometry=$(run_to_main)
[ "$geometry" != "800x600" ] || fail "first start not full screen"
[ ! -s "$E2E_TMP/settings.err" ] || fail "first start wrote to stderr: $(cat "$E2E_TMP/app.err")"
expect_switches true true true true
[ "$(ls "$(dirname "$conf")")" = pendix.conf ] || fail "files beside the settings: $(ls "$(dirname "$conf")")"

geometry=$(run_to_main --windowed --no-shadows)
[ "$geometry" = "800x600" ] || fail "--windowed gave $geometry"
expect_switches true true true true

printf 'fullscreen=false\nshadows=true\nreflections=false\nglsl=true\n' >"$conf"
geometry=$(run_to_main)
[ "$geometry" = "800x600" ] || fail "the remembered fullscreen=false gave $geometry"
expect_switches false true false true

printf 'this is not a settings file\n' >"$conf"
geometry=$(run_to_main)
[ "$geometry" != "800x600" ] || fail "a damaged file did not give the defaults"
[ "$(wc -l <"$E2E_TMP/settings.err")" = 1 ] || fail "expected one stderr line: $(cat "$E2E_TMP/app.err")"
grep -q "damaged" "$E2E_TMP/settings.err" || fail "no word of the damage: $(cat "$E2E_TMP/app.err")"
expect_switches true true true true

printf 'a plain file\n' >"$E2E_TMP/plain"
export XDG_CONFIG_HOME="$E2E_TMP/plain"
run_to_main --windowed >/dev/null
[ "$(wc -l <"$E2E_TMP/settings.err")" = 1 ] || fail "expected one stderr line: $(cat "$E2E_TMP/app.err")"
grep -q "cannot save" "$E2E_TMP/settings.err" || fail "no word of the failed save: $(cat "$E2E_TMP/app.err")"
echo "ok: written at Start, options not written, remembered at the next start, damaged and unwritable handled"
