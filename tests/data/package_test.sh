#!/usr/bin/env bash
# Builds the Debian package, lists it, unpacks it into a temporary directory
# and runs the programs from there.
# With "lintian" it runs lintian on the package instead, which must report
# no error and no warning.
# Usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR [lintian]
set -euo pipefail
cpack=$1 build=$2 source=$3 mode=${4:-run}

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed" >&2; exit 77; }
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-dev is not installed" >&2; exit 77; }
if [ "$mode" = lintian ]; then
    command -v lintian >/dev/null || { echo "lintian is not installed: skipped" >&2; exit 77; }
fi

# Short on purpose: the unpacked data directory is named with DIR.
work=$(mktemp -d /tmp/nvXXXX)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
    fail "cpack failed: $(cat "$work/cpack.log")"
package=$(find "$work/out" -maxdepth 1 -name 'nivex_*.deb')
[ -n "$package" ] || fail "no package: $(cat "$work/cpack.log")"

if [ "$mode" = lintian ]; then
    # Errors and warnings only; its informational tags are not failures.
    lintian --fail-on error,warning "$package" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
    echo "lintian accepts $(basename "$package")"
    exit 0
fi

dpkg-deb -c "$package" | awk '{ print $NF }' | sed 's|^\./|/|; s|/$||' | sort >"$work/contents"
want=(/usr/bin/nivex /usr/bin/nivex-add /usr/bin/nivex-check /usr/bin/nivex-import /usr/bin/nivex-setup
    /usr/share/nivex/NIVEX.DOC /usr/share/nivex/example/NIVEX.OWN /usr/share/man/man1/nivex.1.gz
    /usr/share/man/man1/nivex-check.1.gz /usr/share/man/man1/nivex-import.1.gz
    /usr/share/man/man1/nivex-setup.1.gz /usr/share/man/man1/nivex-add.1.gz
    /usr/share/doc/nivex/copyright
    /usr/share/doc/nivex/changelog.gz /usr/share/doc/nivex/event-files.md
    /usr/share/doc/nivex/guide.md /usr/share/doc/nivex/sync.md
    /usr/share/lintian/overrides/nivex)
for command in nivex nivex-check nivex-import nivex-add nivex-setup; do
    want+=("/usr/share/bash-completion/completions/$command"
        "/usr/share/zsh/vendor-completions/_$command"
        "/usr/share/fish/vendor_completions.d/$command.fish")
done
for month in JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC; do
    want+=("/usr/share/nivex/NIVEX.$month")
done
for file in "${want[@]}"; do
    grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
grep -v '^/usr\(/\|$\)' "$work/contents" | grep . && fail "the package has files outside /usr"
[[ $(dpkg-deb -f "$package" Depends) == *libc6* ]] || fail "no library dependencies recorded"
# `apt show` prints the description as the package holds it: word for word
# packaging/description, under the summary line.
words() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
shown=$(dpkg-deb -f "$package" Description | sed 1d | words)
[ "$shown" = "$(words <"$source/packaging/description")" ] ||
    fail "the package's description reads: $shown"

root=$work/r
dpkg-deb -x "$package" "$root"
cmp -s "$source/data/NIVEX.DEC" "$root/usr/share/nivex/NIVEX.DEC" || fail "NIVEX.DEC differs"
cmp -s "$source/docs/NIVEX.DOC" "$root/usr/share/nivex/NIVEX.DOC" || fail "NIVEX.DOC differs"

cd "$work"
status=0
"$root/usr/bin/nivex" HELP >help.out </dev/null || status=$?
[ "$status" = 1 ] && grep -q '^NIVEX/PC' help.out || fail "the help screen: $(cat help.out)"
"$root/usr/bin/nivex" NOPAUSE DIR "$root/usr/share/nivex" 1224 >december.out </dev/null ||
    fail "the run failed: $(cat december.out)"
grep -q "December 24, $(date +%Y)"$'\r$' december.out && grep -q $'^Happy Birthday to...\r$' december.out ||
    fail "unexpected report: $(cat december.out)"
# The month files, not the DOC file beside them.
"$root/usr/bin/nivex-check" "$root"/usr/share/nivex/NIVEX.{JAN,FEB,MAR,APR,MAY,JUN,JUL,AUG,SEP,OCT,NOV,DEC} \
    >check.out || fail "$(cat check.out)"

# nivex-setup from the unpacked tree, run by a user of its own (it refuses
# root in another's home), links its month files.
if [ "$(id -u)" = 0 ]; then
    . "$source/tests/setup/users.sh"
    trap 'remove_users; rm -rf "$work"' EXIT
    make_user user /bin/sh "$work/home"
    as_user "$user" "$root/usr/bin/nivex-setup" >setup.out || fail "$(cat setup.out)"
    [ "$(readlink home/.local/share/nivex/NIVEX.DEC)" = "$root/usr/share/nivex/NIVEX.DEC" ] ||
        fail "setup did not link the month files: $(cat setup.out)"
else
    echo "not root: nivex-setup not tried, since that needs a user of its own"
fi
echo "$(basename "$package"): $(wc -l <"$work/contents") entries, ran from $root"
