#!/usr/bin/env bash
# Builds the Debian package as scripts/build-deb.sh does, in PACKAGE-DIR, and checks it as a Debian
# maintainer would: lintian --pedantic finds no error and no warning, both programs pass
# hardening-check and were compiled with _FORTIFY_SOURCE, their debug information is in
# torvek-dbgsym under their build ids, and the package depends on the font the window is
# measured with.
#   check-package.sh SOURCE-DIR PACKAGE-DIR [CMAKE-OPTION...]
set -euo pipefail
source_dir=$1 package_dir=$2
shift 2

for tool in lintian hardening-check dpkg-buildflags readelf; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh test installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/torvek-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! "$source_dir/scripts/build-deb.sh" "$package_dir" "$@" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAIL: the package did not build"
    exit 1
fi
deb=$(ls "$package_dir"/torvek_*.deb)
dbgsym=$(ls "$package_dir"/torvek-dbgsym_*.ddeb)
echo "built $(basename "$deb") and $(basename "$dbgsym")"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dbgsym" "$work/root"

source "$(dirname "$0")/check.sh"
show_output=1   # what lintian and hardening-check found, also where they pass

# Every tag is shown; the informational ones that stay are named in README.md.
check "lintian --pedantic finds no error and no warning" \
    lintian --pedantic --display-info --fail-on error,warning "$deb" "$dbgsym"

# Every compile of the package build had Debian's preprocessor flags.
fortified() {
    local compiles
    compiles=$(grep -c '"command":' "$1")
    [ "$compiles" -gt 0 ] && [ "$(grep -c '"command":.* -D_FORTIFY_SOURCE=[1-9]' "$1")" -eq "$compiles" ]
}
check "every compile had _FORTIFY_SOURCE" fortified "$package_dir/compile_commands.json"

# The program keeps no debug information; torvek-dbgsym holds it under the program's build id.
debug_info_in_dbgsym() {
    local id
    id=$(readelf -n "$1" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
    [ -n "$id" ] && ! readelf -S "$1" | grep -q '\.debug_info' &&
        readelf -S "$work/root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" 2>/dev/null | grep -q '\.debug_info'
}
# Two checks are left to what they cannot see: no fortified call is found because every call
# glibc could check has a size the compiler proves in bounds or a buffer it cannot measure (the
# flag itself is checked above); and Debian 12's C start-up files carry no IBT/SHSTK marking, so
# no program linked on it shows control-flow protection.
for program in torvek torvek-boardsim; do
    check "$program passes hardening-check" \
        hardening-check --nofortify --nocfprotection "$work/root/usr/bin/$program"
    check "$program's debug information is in torvek-dbgsym" \
        debug_info_in_dbgsym "$work/root/usr/bin/$program"
done

check "the package depends on the font the window is measured with" \
    sh -c "dpkg-deb -f '$deb' Depends | grep -Eq '(^|, )fonts-dejavu-extra(,|\$| )'"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
