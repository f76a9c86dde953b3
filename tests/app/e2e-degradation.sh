#!/usr/bin/env bash
# The real program on drivers that each lack something (Mesa's overrides) and
# with a GLSL program that does not compile (the test build pendix-broken-glsl).
# In every case it must draw frames (the caption counts only drawn frames),
# raise no GL error (MESA_DEBUG makes Mesa print each one on stderr), name the
# state of each effect on its start-up line, and end on Esc with status 0.
# Usage: e2e-degradation.sh PENDIX PENDIX_BROKEN_GLSL
source "$(dirname "$0")/e2e-common.sh"

PENDIX=$1
BROKEN=$2
start_xvfb

# wait_drawn_frames SECONDS: waits until the caption reports at least one frame.
wait_drawn_frames() {
  for _ in $(seq $(($1 * 10))); do
    for id in $(windows_named '^Pendix - '); do
      case "$(xdotool getwindowname "$id")" in
        *" [0 FPS]") ;;
        *" FPS]") echo "$id"; return 0 ;;
      esac
    done
    kill -0 "$APP_PID" 2>/dev/null || fail "program ended before drawing a frame"
    sleep 0.1
  done
  fail "no frame drawn within $1 s"
}

# run_case NAME BINARY EXPECTED-LINE-PATTERN [VAR=VALUE...]
run_case() {
  local name=$1 binary=$2 expected=$3
  shift 3
  : >"$E2E_TMP/app.err"
  APP_PID=""
  env "$@" MESA_DEBUG=1 "$binary" --skip-dialog --windowed --no-sound \
    >"$E2E_TMP/app.out" 2>"$E2E_TMP/app.err" &
  APP_PID=$!
  local main
  main=$(wait_drawn_frames 60)
  xdotool windowfocus "$main"
  xdotool key Escape
  wait_exit 30
  [ "$EXIT_STATUS" = 0 ] || fail "$name: exit status $EXIT_STATUS after Esc"
  if grep -q '^Mesa: User error\|^Mesa: error' "$E2E_TMP/app.err"; then
    fail "$name: GL errors: $(grep '^Mesa:' "$E2E_TMP/app.err" | sort | uniq -c | head -5)"
  fi
  local line
  line=$(grep '^pendix: effects: ' "$E2E_TMP/app.err" || true)
  [ "$(printf '%s\n' "$line" | grep -c .)" = 1 ] || fail "$name: not one start-up line: '$line'"
  printf '%s\n' "$line" | grep -Eq "^pendix: effects: $expected; quality auto .*, swap interval .*\$" ||
    fail "$name: start-up line '$line' does not match '$expected'"
  echo "ok: $name: $line"
}

ALL_ON='shadows on, reflections on, GLSL on'
run_case "every capability" "$PENDIX" "$ALL_ON"
run_case "no GL_ARB_fragment_shader" "$PENDIX" \
  'shadows on, reflections on, GLSL off \(no GL_ARB_fragment_shader\)' \
  MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_shader
run_case "OpenGL 1.3" "$PENDIX" "$ALL_ON" MESA_GL_VERSION_OVERRIDE=1.3
# Without the ARB extension (and so OpenGL 2.1) the program draws the mirror
# and the cube-map faces in the back buffer; the EXT names remain. Hiding
# those too is what once ended the program in an unresolved entry point.
run_case "no GL_ARB_framebuffer_object" "$PENDIX" "$ALL_ON" \
  MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object
# Mesa cannot hide some names alone (stencil wrap, the EXT framebuffer
# objects): asking to drops more with them, GLSL's among them, which the line
# must then report too.
run_case "no framebuffer objects at all" "$PENDIX" \
  'shadows on, reflections on, GLSL off \(no [^)]*\)' \
  "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object"
grep -q '^pendix: effects: .*; no framebuffer objects: auto keeps the view at the window.s size$' \
  "$E2E_TMP/app.err" || fail "the start-up line does not say auto keeps the view's size: $(cat "$E2E_TMP/app.err")"
run_case "OpenGL 1.3 without stencil wrap" "$PENDIX" \
  'shadows off \(no stencil wrap\), reflections on, GLSL off \(no [^)]*\)' \
  MESA_GL_VERSION_OVERRIDE=1.3 MESA_EXTENSION_OVERRIDE=-GL_EXT_stencil_wrap

run_case "a GLSL program that does not compile" "$BROKEN" \
  'shadows on, reflections on, GLSL off \(a program did not build\)'
grep -q '^pendix: GLSL off: .*Shader cubemap failed to build: .*undeclared_colour' "$E2E_TMP/app.err" ||
  fail "no line naming the program and the driver's log: $(cat "$E2E_TMP/app.err")"
[ "$(grep -c '^pendix: GLSL off: ' "$E2E_TMP/app.err")" = 1 ] || fail "the failed program took more than one line"
