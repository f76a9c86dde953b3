#!/usr/bin/env bash
# scripts/install-deps and its sets: `run` is part of `test`, `all` and no set
# are `test`, an unknown set is refused without installing anything, and with
# the test set in place (the suite runs after installing it) the script does
# nothing and says nothing.
# Usage: install-deps-check.sh SOURCE_DIR
set -euo pipefail
deps="$1/scripts/install-deps"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run=$(bash "$deps" --print run)
test=$(bash "$deps" --print test)
[ -n "$run" ] || fail "the run set is empty"
[ "$(bash "$deps" --print all)" = "$test" ] || fail "--print all differs from --print test"
[ "$(bash "$deps" --print)" = "$test" ] || fail "--print without a set differs from --print test"
missing=$(comm -23 <(sort <<<"$run") <(sort <<<"$test"))
[ -z "$missing" ] || fail "run packages missing from the test set: $missing"
[ "$(wc -l <<<"$test")" -gt "$(wc -l <<<"$run")" ] || fail "the test set adds nothing to run"
[ -z "$(sort <<<"$test" | uniq -d)" ] || fail "packages named twice: $(sort <<<"$test" | uniq -d)"

status=0
out=$(bash "$deps" --print bogus 2>/dev/null) || status=$?
[ "$status" = 2 ] && [ -z "$out" ] || fail "unknown set: status $status, output '$out'"

out=$(bash "$deps" test 2>&1) || fail "install-deps test failed with the set installed: $out"
[ -z "$out" ] || fail "install-deps test did something with the set installed: $out"
echo "ok: run $(wc -l <<<"$run") packages, test $(wc -l <<<"$test"); nothing to install"
