#!/usr/bin/env bash
# The dialog's switches remembered by the real program, seen through the main
# window's size (full screen or 800 x 600) and the settings file:
#  1. a first start writes the four switches, all ticked, when Start is pressed;
#  2. --windowed and --no-shadows change that run only: the file keeps them ticked;
#  3. a file with fullscreen=false makes the next start windowed without options;
#  4. a file with an unknown line and bad lines: one stderr line for each, the
#     good lines used, and Start keeps them and the unknown line in place;
#  5. a file that is not settings at all: one stderr line saying where it is
#     kept, the copy made before Start writes the defaults;
#  6. a settings folder that cannot be made: one stderr line, and the program runs.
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

mine='# mine
fullscreen=false
shadows=false
reflections=true
glsl=false
quality=full
target_fps=25
foo=bar
keep-screen-on=false
still=true
window=0,0,100000,100000
glsl=true'
printf '%s\n' "$mine" >"$conf"
geometry=$(run_to_main)
[ "$geometry" = "800x600" ] || fail "the good fullscreen=false was not used: $geometry"
[ "$(wc -l <"$E2E_TMP/settings.err")" = 3 ] || fail "expected three stderr lines: $(cat "$E2E_TMP/app.err")"
for said in 'line 8: unknown key "foo"' 'line 11: window' 'line 12: glsl given again (first on line 5)'; do
  grep -qF "$conf, $said" "$E2E_TMP/settings.err" || fail "no line saying $said: $(cat "$E2E_TMP/app.err")"
done
# Every good line and the unknown one, in their order (the window's place is
# written again when the window closes).
grep -vxF -e 'window=0,0,100000,100000' -e 'glsl=true' <<<"$mine" >"$E2E_TMP/kept"
grep -xF -f "$E2E_TMP/kept" "$conf" | diff -u "$E2E_TMP/kept" - >&2 ||
  fail "the good lines were not kept in place: $(cat "$conf")"
expect_switches false false true false

printf 'fullscreen=false\0\001\002\n' >"$conf"
cp "$conf" "$E2E_TMP/binary"
geometry=$(run_to_main)
[ "$geometry" != "800x600" ] || fail "a file that is not settings did not give the defaults"
[ "$(wc -l <"$E2E_TMP/settings.err")" = 1 ] || fail "expected one stderr line: $(cat "$E2E_TMP/app.err")"
grep -qF "kept as $conf.bad;" "$E2E_TMP/settings.err" || fail "not said where it is kept: $(cat "$E2E_TMP/app.err")"
cmp "$E2E_TMP/binary" "$conf.bad" || fail "the copy beside differs from the file"
expect_switches true true true true

printf 'a plain file\n' >"$E2E_TMP/plain"
export XDG_CONFIG_HOME="$E2E_TMP/plain"
run_to_main --windowed >/dev/null
[ "$(wc -l <"$E2E_TMP/settings.err")" = 1 ] || fail "expected one stderr line: $(cat "$E2E_TMP/app.err")"
grep -q "cannot save" "$E2E_TMP/settings.err" || fail "no word of the failed save: $(cat "$E2E_TMP/app.err")"
echo "ok: written at Start, options not written, remembered at the next start, good and unknown lines kept, a damaged file kept beside, unwritable handled"
