#!/usr/bin/env bash
# scripts/install-deps and its sets: `run` is part of `test`, `all` and no set
# are `test`, an unknown set is refused, and the install step decides from the
# package query alone: nothing missing means nothing done and nothing said; a
# missing package is handed to apt-get, and only that one. The check never
# installs: the package query, apt-get and sudo it meets are fakes on PATH that
# write down how they were called.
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
# The package set lies between them: all of run, part of test, and CPack's tools.
package=$(bash "$deps" --print package)
[ -z "$(comm -23 <(sort <<<"$run") <(sort <<<"$package"))" ] || fail "the package set lacks run packages"
[ -z "$(comm -23 <(sort <<<"$package") <(sort <<<"$test"))" ] || fail "package packages missing from the test set"
grep -qx dpkg-dev <<<"$package" && grep -qx file <<<"$package" || fail "the package set lacks dpkg-dev or file"
[ "$(wc -l <<<"$package")" -lt "$(wc -l <<<"$test")" ] || fail "the package set is the whole test set"

# The fakes: dpkg-query reports every package installed except those named in
# FAKE_MISSING; apt-get and sudo only log their arguments.
fakes=$(mktemp -d)
trap 'rm -rf "$fakes"' EXIT
calls="$fakes/calls"
cat >"$fakes/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
# dpkg-query -W -f='${Status} ${Package}\n' PACKAGE...
shift 2
for package in "$@"; do
  status="install ok installed"
  for m in $FAKE_MISSING; do [ "$m" = "$package" ] && status="unknown ok not-installed"; done
  echo "$status $package"
done
FAKE
printf '#!/usr/bin/env bash\necho "apt-get $*" >>"%s"\n' "$calls" >"$fakes/apt-get"
printf '#!/usr/bin/env bash\necho "sudo $1" >>"%s"\n"$@"\n' "$calls" >"$fakes/sudo"
chmod +x "$fakes/dpkg-query" "$fakes/apt-get" "$fakes/sudo"
deps_with_fakes() { PATH="$fakes:$PATH" FAKE_MISSING="$1" bash "$deps" "${@:2}"; }

status=0
out=$(deps_with_fakes "" --print bogus 2>/dev/null) || status=$?
[ "$status" = 2 ] && [ -z "$out" ] || fail "unknown set: status $status, output '$out'"
status=0
out=$(deps_with_fakes "" bogus 2>&1) || status=$?
[ "$status" = 2 ] && [ ! -e "$calls" ] || fail "unknown set: status $status, calls: $(cat "$calls" 2>/dev/null)"

for set in run test all; do
  out=$(deps_with_fakes "" "$set" 2>&1) || fail "install-deps $set failed with nothing missing: $out"
  [ -z "$out" ] || fail "install-deps $set said something with nothing missing: $out"
  [ ! -e "$calls" ] || fail "install-deps $set called apt-get with nothing missing: $(cat "$calls")"
done

# One package of the test set missing: `run` leaves it, `test` installs only it.
only_test=$(comm -13 <(sort <<<"$run") <(sort <<<"$test") | head -1)
out=$(deps_with_fakes "$only_test" run 2>&1) || fail "install-deps run failed: $out"
[ -z "$out" ] && [ ! -e "$calls" ] || fail "install-deps run acted on $only_test of the test set"
out=$(deps_with_fakes "$only_test" test 2>&1) || fail "install-deps test failed: $out"
grep -q "installing $only_test\$" <<<"$out" || fail "no word of installing $only_test: $out"
grep -qx "apt-get install -y -q --no-install-recommends $only_test" "$calls" ||
  fail "apt-get was not asked for exactly $only_test: $(cat "$calls")"
echo "ok: run $(wc -l <<<"$run") packages, test $(wc -l <<<"$test"); installs only what is missing"
