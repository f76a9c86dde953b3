#!/usr/bin/env bash
# The benchmark runs the real creation and frames and reports its figures:
# checks the JSON fields, the frame count and the screenshot's format and
# size, under X and with SDL's off-screen driver, never the timings themselves.
# Screenshots of the default view with every effect on and with each one off
# are kept in ARTIFACTS.
# Usage: bench-smoke.sh PENDIX_BENCH ARTIFACTS
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect_fields JSON FIELD...: every field text appears in the JSON.
expect_fields() {
  local out=$1
  shift
  for field in "$@"; do
    case "$out" in
      *"$field"*) ;;
      *) echo "FAIL: '$field' missing in: $out" >&2; exit 1 ;;
    esac
  done
}

# expect_png FILE WIDTH HEIGHT: PNG signature, then the IHDR size as big-endian words.
expect_png() {
  local header
  header=$(od -An -tx1 -N24 "$1" | tr -d ' \n')
  [ "${header:0:16}" = "89504e470d0a1a0a" ] || { echo "FAIL: not a PNG: $header" >&2; exit 1; }
  [ "${header:32:16}" = "$(printf '%08x%08x' "$2" "$3")" ] ||
    { echo "FAIL: PNG is not $2x$3: $header" >&2; exit 1; }
}

"$1" --frames 5 --no-fullscreen --screenshot "$tmp/shot.png" >"$tmp/out.json"
out=$(cat "$tmp/out.json")
expect_fields "$out" '"frames": 5' '"width": 800' '"height": 600' '"fps": ' '"ms_per_frame": ' \
  '"startup_ms": ' '"rss_mb": ' '"fullscreen": false' '"shadows": true' '"passes_ms": {' \
  '"mirror": ' '"sky": ' '"scene": ' '"overlay": ' '"physics": ' '"swap": '
expect_png "$tmp/shot.png" 800 600

SDL_VIDEODRIVER=offscreen "$1" --frames 3 --width 320 --height 240 --no-shadows \
  --screenshot "$tmp/small.png" >"$tmp/offscreen.json"
expect_fields "$(cat "$tmp/offscreen.json")" '"frames": 3' '"width": 320' '"height": 240'
expect_png "$tmp/small.png" 320 240

"$1" --seconds 3 --no-glsl >"$tmp/soak.json"
expect_fields "$(cat "$tmp/soak.json")" '"releases": ' '"rss_mb_start": ' '"rss_mb_end": ' \
  '"largest_joint_separation": ' '"gl_errors": 0' '"nan": false'

"$1" --frames 5 --panel --no-shadows --no-reflections --no-glsl >"$tmp/panel.json"
expect_fields "$(cat "$tmp/panel.json")" '"all_off": {' '"with_panel": {' '"panel": true' \
  '"panel_ms": ' '"all_off_frame_ms": ' '"panel_share_of_all_off_frame": '
grep -Eq '"passes_ms": \{[^}]*"panel": [0-9]' "$tmp/panel.json" ||
  { echo "FAIL: no panel pass in: $(cat "$tmp/panel.json")" >&2; exit 1; }

# Two off-on pairs, the second on first: each pair's figures, then their median.
"$1" --frames 3 --compare --rounds 2 --quality full --max-fps 0 >"$tmp/compare.json"
expect_fields "$(cat "$tmp/compare.json")" '"all_off": {' '"all_on": {' '"shadows": false' \
  '"shadows": true' '"frame_cost_ratio_on_to_off": '
grep -Eq '"rounds": \[\{"on_ms": [0-9.e+-]+, "off_ms": [0-9.e+-]+, "ratio": [0-9.e+-]+\}, \{[^]]*\}\]' \
  "$tmp/compare.json" || { echo "FAIL: not two rounds in: $(cat "$tmp/compare.json")" >&2; exit 1; }

"$1" --seconds 3 --demo --panel --no-glsl >"$tmp/demo.json"
# 8 s of warm-up and 3 s: the lifts at the start and after 8 s.
expect_fields "$(cat "$tmp/demo.json")" '"demo_lifts": 2' '"panel": true' '"gl_errors": 0' \
  '"nan": false'

# At rest, events posted while the window waits are timed to the frame after
# them (a slow build may not rest again in time for the second).
"$1" --still --wake 2 --frames 3 --settle 1 --no-shadows --no-reflections --no-glsl \
  >"$tmp/wake.json"
grep -Eq '"wake_ms": \{"trials": [12], "median": [0-9.]*[1-9]' "$tmp/wake.json" ||
  { echo "FAIL: no wake-up timed in: $(cat "$tmp/wake.json")" >&2; exit 1; }

for n in 1 2 3 4; do
  leaving=$(seq -s ', ' $((5 - n)) 4)
  "$1" --physics --lift "$n" >"$tmp/lift.json"
  expect_fields "$(cat "$tmp/lift.json")" "\"lift\": $n," "\"leaving\": [$leaving]"
done
if "$1" --physics --lift 5 >/dev/null 2>"$tmp/err"; then
  echo "FAIL: '--lift 5' accepted" >&2; exit 1
fi
grep -q -- "--lift" "$tmp/err" || { echo "FAIL: no message for '--lift 5'" >&2; exit 1; }

mkdir -p "$2"
for view in all-on:"" no-shadows:--no-shadows no-reflections:--no-reflections no-glsl:--no-glsl; do
  # shellcheck disable=SC2086
  "$1" --frames 3 ${view#*:} --screenshot "$2/${view%%:*}.png" >/dev/null
  expect_png "$2/${view%%:*}.png" 800 600
done

for bad in "--frames 0" "--width 0" "--height x" "--seconds -1" "--wake 2" "--rounds 2" \
  "--rounds 0"; do
  # shellcheck disable=SC2086
  if "$1" $bad >/dev/null 2>"$tmp/err"; then
    echo "FAIL: '$bad' accepted" >&2; exit 1
  fi
  grep -q -- "${bad%% *}" "$tmp/err" || { echo "FAIL: no message for '$bad'" >&2; exit 1; }
done
echo "ok: $out"
