#!/usr/bin/env bash
# The benchmark runs the real creation and frames and reports its figures:
# checks the JSON fields, the frame count and the screenshot's format and
# size, never the timings themselves.
# Usage: bench-smoke.sh PENDIX_BENCH
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$1" --frames 5 --no-fullscreen --screenshot "$tmp/shot.png" >"$tmp/out.json"
out=$(cat "$tmp/out.json")
for field in '"frames": 5' '"width": 800' '"height": 600' '"fps": ' '"ms_per_frame": ' \
             '"startup_ms": ' '"passes_ms": {"clear": ' '"fullscreen": false' '"shadows": true'; do
  case "$out" in
    *"$field"*) ;;
    *) echo "FAIL: '$field' missing in: $out" >&2; exit 1 ;;
  esac
done
# PNG signature, then the IHDR width and height (800 x 600) as big-endian words.
header=$(od -An -tx1 -N24 "$tmp/shot.png" | tr -d ' \n')
[ "${header:0:16}" = "89504e470d0a1a0a" ] || { echo "FAIL: not a PNG: $header" >&2; exit 1; }
[ "${header:32:16}" = "0000032000000258" ] || { echo "FAIL: PNG is not 800x600: $header" >&2; exit 1; }
if "$1" --frames 0 >/dev/null 2>"$tmp/err"; then
  echo "FAIL: --frames 0 accepted" >&2; exit 1
fi
grep -q -- '--frames' "$tmp/err" || { echo "FAIL: no message for --frames 0" >&2; exit 1; }
echo "ok: $out"
