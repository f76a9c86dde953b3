#!/usr/bin/env bash
# Slow motion on the real cradle, through the frame loop's own arithmetic on a
# fake clock (pendix-bench --physics --lift 1 --time-scale): at 1/4 the first
# impact after a lift comes 4 times later in wall-clock time than at 1 (at
# 1/16, 16 times), with the same T, S, R and speeds, which are those of
# pendix-bench --physics --lift 1.
# Usage: slow-motion-check.sh PENDIX_BENCH
set -euo pipefail
bench=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# field JSON NAME: the value after "NAME": up to the next comma or brace.
field() { tr -d '\n' <<<"$1" | sed -n "s/.*\"$2\": \\([^,}]*\\(\\[[^]]*\\]\\)\\{0,1\\}\\).*/\\1/p"; }

plain=$("$bench" --physics --lift 1) || fail "pendix-bench --physics --lift 1 failed"
full=$("$bench" --physics --lift 1 --time-scale 1) || fail "--time-scale 1 failed"
[ "$(field "$plain" impact_wall_ms)" = "$(field "$full" impact_wall_ms)" ] || fail "scale 1 is not the default"
at1=$(field "$plain" impact_wall_ms)
[ -n "$at1" ] && [ "$at1" -gt 0 ] || fail "no impact at scale 1: $plain"
report="at 1: ${at1} ms"
for k in 4 16; do
  slow=$("$bench" --physics --lift 1 --time-scale "1/$k") || fail "--time-scale 1/$k failed"
  for name in T S R v_in speeds leaving; do
    [ "$(field "$slow" "$name")" = "$(field "$plain" "$name")" ] ||
      fail "$name differs at 1/$k: $(field "$slow" "$name") against $(field "$plain" "$name")"
  done
  atk=$(field "$slow" impact_wall_ms)
  # k times later, within one physics iteration of the slowed clock (12 ms x k).
  diff=$((atk - k * at1))
  [ "${diff#-}" -le $((12 * k)) ] || fail "at 1/$k the impact comes at $atk ms, expected about $((k * at1))"
  report="$report; at 1/$k: ${atk} ms"
done
echo "ok: T $(field "$plain" T), S $(field "$plain" S) at every scale; first impact after the lift $report"
