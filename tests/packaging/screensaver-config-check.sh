#!/usr/bin/env bash
# The screensaver daemon's settings description: well-formed XML, and every
# option it can put on pendix's command line (each alone, then all at once,
# numbers at both ends of their range) accepted by the real program, which
# then stops only because the window id given after them names no window
# (status 1), not over an option (status 2).
# Usage: screensaver-config-check.sh PENDIX PENDIX_XML
source "$(dirname "$0")/../app/e2e-common.sh"
pendix=$1
xml=$2
xmllint --noout "$xml" || fail "$xml is not well-formed"
[ "$(xmllint --xpath 'name(/*)' "$xml")" = screensaver ] || fail "the root element is not <screensaver>"

# Each arg, arg-set and arg-unset, with % replaced by the low and by the high end.
mapfile -t options < <(
  for attribute in arg arg-set arg-unset; do
    xmllint --xpath "//*[@$attribute]" "$xml" 2>/dev/null | grep -o "<[^>]*$attribute=\"[^\"]*\"[^>]*>" |
      while read -r element; do
        value=$(echo "$element" | sed -n "s/.* $attribute=\"\\([^\"]*\\)\".*/\\1/p")
        low=$(echo "$element" | sed -n 's/.* low="\([^"]*\)".*/\1/p')
        high=$(echo "$element" | sed -n 's/.* high="\([^"]*\)".*/\1/p')
        if [[ "$value" == *%* ]]; then
          echo "${value//%/$low}"
          echo "${value//%/$high}"
        else
          echo "$value"
        fi
      done
  done)
[ ${#options[@]} -ge 5 ] || fail "only ${#options[@]} options found in $xml"

start_xvfb
check() {
  local status=0
  # shellcheck disable=SC2086 # an option and its value are separate words
  timeout 30 "$pendix" $1 --window-id 0x1ffffff0 >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  [ "$status" = 1 ] && grep -q 0x1ffffff0 "$E2E_TMP/err" ||
    fail "'$1' was not accepted (status $status): $(cat "$E2E_TMP/err")"
}
for option in "${options[@]}"; do
  check "$option"
done
# All at once as the daemon passes them: each option once (its low end).
together=""
for option in "${options[@]}"; do
  case " $together " in
  *" ${option%% *} "*) ;;
  *) together="$together $option" ;;
  esac
done
check "$together"
echo "ok: well-formed; accepted: ${options[*]}; together:$together"
