#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, then runs the installed program
# from another directory on the installed month files, the way a login does.
# The installed program is the static one, which a preloaded fake clock cannot
# reach: it runs on the real date, and the dynamic build under libfaketime
# reads the installed files on a fixed one.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR DYNAMIC_NIVEX STATIC(ON|OFF)
set -euo pipefail
cmake=$1 build=$2 source=$3 dynamic=$4 static=$5
at_time="$source/tests/support/at_time.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Short on purpose: the data directory may have at most 31 characters.
prefix=$(mktemp -d /tmp/nvXXXX)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log"

nivex=$prefix/bin/nivex
for program in nivex nivex-check nivex-import nivex-setup; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
for month in JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC; do
    cmp -s "$source/data/NIVEX.$month" "$prefix/share/nivex/NIVEX.$month" ||
        fail "share/nivex/NIVEX.$month differs from data/NIVEX.$month"
done
cmp -s "$source/docs/NIVEX.DOC" "$prefix/share/nivex/NIVEX.DOC" ||
    fail "share/nivex/NIVEX.DOC is not the guide"
cmp -s "$source/examples/NIVEX.OWN" "$prefix/share/nivex/example/NIVEX.OWN" ||
    fail "share/nivex/example/NIVEX.OWN is not the example"
[ ! -e "$prefix/share/nivex/NIVEX.OWN" ] || fail "a personal file in the installed data"
for page in nivex nivex-check nivex-import nivex-setup; do
    [ -s "$prefix/share/man/man1/$page.1" ] || fail "share/man/man1/$page.1 is not installed"
done
cmp -s "$source/docs/nivex.1" "$prefix/share/man/man1/nivex.1" ||
    fail "share/man/man1/nivex.1 is not the manual page"
# A static program has no program interpreter (the dynamic loader).
if [ "$static" = ON ]; then
    headers=$(LANG=C readelf -l "$nivex")
    [[ $headers != *'Requesting program interpreter'* ]] ||
        fail "the installed program is linked dynamically"
fi

run() {
    env -i PATH=/usr/local/bin:/usr/bin:/bin TZ=UTC LANG=C NO_FAKE_STAT=1 \
        ASAN_OPTIONS=verify_asan_link_order=0 "$@" </dev/null
}
installed() { run NIVEX="$prefix/share/nivex" "$nivex" "$@"; }

home="$prefix/home"
mkdir "$home" "$prefix/copy"
cp "$source"/data/NIVEX.* "$prefix/copy/"
cd "$home"

# The help screen, byte for byte what the tested build shows.
status=0
installed HELP >help.out || status=$?
[ "$status" = 1 ] || fail "the help screen ended with status $status"
run "$dynamic" HELP >help.want || true
cmp -s help.out help.want || fail "the installed help screen differs"

# Today, once a day: a stamp of yesterday lets the first ONCE run report.
touch -d 'yesterday 12:00' NIVEX.EXE
status=0
installed ONCE NOPAUSE >first.out || status=$?
[ "$status" = 0 ] || fail "the first run ended with status $status"
today=$(TZ=UTC date '+%B %-d, %Y')
grep -qE "^Good (morning|afternoon|evening)!  It's [0-9:]+[ap]m on [A-Za-z]+  $today"$'\r$' \
    first.out || fail "unexpected greeting in: $(cat first.out)"
# The same report as the tested build's from the sources, but for the minute.
run "$dynamic" NOPAUSE DIR "$prefix/copy" >built.out
cmp -s <(sed 3d first.out) <(sed 3d built.out) || fail "installed and built runs differ"
[ "$(TZ=UTC date -r NIVEX.EXE +%F)" = "$(TZ=UTC date +%F)" ] || fail "NIVEX.EXE was not stamped"
status=0
installed ONCE >second.out || status=$?
[ "$status" = 0 ] || fail "second ONCE run ended with status $status"
[ ! -s second.out ] || fail "second ONCE run printed: $(cat second.out)"
installed NOPAUSE >third.out
cmp -s <(sed 3d first.out) <(sed 3d third.out) ||
    fail "a run without ONCE does not show the report again"

# The installed month files on a fixed date, read by the dynamic build.
run NIVEX="$prefix/share/nivex" "$at_time" '2024-02-29 00:05:00' "$dynamic" NOPAUSE >leap.out
grep -q $'^Good morning!  It\'s 0:05am on Thursday  February 29, 2024\r$' leap.out ||
    fail "unexpected greeting in: $(cat leap.out)"
grep -q $'^Happy Birthday to...\r$' leap.out || fail "no birthdays in: $(cat leap.out)"
grep -q $'^On this day...\r$' leap.out || fail "no events in: $(cat leap.out)"
echo "installed program ran from $home on $prefix/share/nivex"
