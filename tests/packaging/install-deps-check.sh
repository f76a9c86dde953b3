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

# The fakes. dpkg-query answers as the real one (dpkg 1.21, Debian 12) did on
# this machine for `dpkg-query -W -f=FORMAT make nano pendix-never-had-this`,
# with make installed, nano installed and then removed (its configuration
# left), and the last never known to dpkg:
#   stdout  "install ok installed make" / "deinstall ok config-files nano"
#           (${db:Status-Status}: "installed" / "config-files"), nothing for the last
#   stderr  "dpkg-query: no packages found matching pendix-never-had-this"
#   status  1 as soon as one name is unknown, else 0
# FAKE_STATES holds NAME=STATE pairs (installed is the default; "unknown"
# for never had, "config-files" and "half-installed" as dpkg writes them).
# apt-get and sudo only log their arguments.
fakes=$(mktemp -d)
trap 'rm -rf "$fakes"' EXIT
calls="$fakes/calls"
cat >"$fakes/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
format="${2#-f=}"
shift 2
status=0
for package in "$@"; do
  state=installed
  for pair in $FAKE_STATES; do [ "${pair%%=*}" = "$package" ] && state="${pair#*=}"; done
  if [ "$state" = unknown ]; then
    echo "dpkg-query: no packages found matching $package" >&2
    status=1
    continue
  fi
  want="install"
  [ "$state" = installed ] || want="deinstall"
  line="${format//'${Status}'/$want ok $state}"
  line="${line//'${db:Status-Status}'/$state}"
  line="${line//'${Package}'/$package}"
  printf '%b' "$line"
done
exit $status
FAKE
printf '#!/usr/bin/env bash\necho "apt-get $*" >>"%s"\n' "$calls" >"$fakes/apt-get"
printf '#!/usr/bin/env bash\necho "sudo $1" >>"%s"\n"$@"\n' "$calls" >"$fakes/sudo"
chmod +x "$fakes/dpkg-query" "$fakes/apt-get" "$fakes/sudo"
deps_with_fakes() { PATH="$fakes:$PATH" FAKE_STATES="$1" bash "$deps" "${@:2}"; }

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

# One package of the test set in each state dpkg reports for a package that
# is not usable: `run` leaves it, `test` installs only it, and says so.
only_test=$(comm -13 <(sort <<<"$run") <(sort <<<"$test") | head -1)
for state in unknown config-files half-installed; do
  rm -f "$calls"
  out=$(deps_with_fakes "$only_test=$state" run 2>&1) || fail "$state: install-deps run failed: $out"
  [ -z "$out" ] && [ ! -e "$calls" ] || fail "$state: install-deps run acted on $only_test of the test set: $out"
  out=$(deps_with_fakes "$only_test=$state" test 2>&1) || fail "$state: install-deps test failed: $out"
  grep -q "installing $only_test\$" <<<"$out" || fail "$state: no word of installing $only_test: $out"
  grep -qx "apt-get -o Acquire::Retries=3 install -y -q --no-install-recommends $only_test" "$calls" ||
    fail "$state: apt-get was not asked for exactly $only_test: $(cat "$calls")"
done

# A query that fails for another reason (dpkg's database locked or broken:
# status 2) or an apt step that fails ends the script with one line naming it.
cat >"$fakes/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
echo "dpkg-query: error: parsing file '/var/lib/dpkg/status' near line 1" >&2
exit 2
FAKE
status=0
out=$(deps_with_fakes "" run 2>&1) || status=$?
[ "$status" = 1 ] && grep -q "^install-deps: dpkg-query failed (status 2): dpkg-query: error: parsing" <<<"$out" ||
  fail "broken dpkg database: status $status, said '$out'"
printf '#!/usr/bin/env bash\n[ "$3" = update ] && exit 0\necho "E: Unable to locate package" >&2\nexit 100\n' >"$fakes/apt-get"
rm -f "$fakes/dpkg-query"
printf '#!/usr/bin/env bash\necho "dpkg-query: no packages found matching $3" >&2\nexit 1\n' >"$fakes/dpkg-query"
chmod +x "$fakes/dpkg-query" "$fakes/apt-get"
status=0
out=$(deps_with_fakes "" run 2>&1) || status=$?
[ "$status" = 1 ] && [ "$(tail -n1 <<<"$out")" = "install-deps: apt-get install $(tr '\n' ' ' <<<"$run" | sed 's/ $//') failed" ] ||
  fail "failing apt-get install: status $status, said '$out'"
echo "ok: run $(wc -l <<<"$run") packages, test $(wc -l <<<"$test"); installs only what is missing, whatever state dpkg reports; failures named"
