#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, then runs the installed program
# from another directory on the installed month files, the way a login does.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$2 source=$3
at_time="$source/tests/support/at_time.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Short on purpose: the data directory may have at most 31 characters.
prefix=$(mktemp -d /tmp/nvXXXX)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log"

[ -x "$prefix/bin/nivex" ] || fail "bin/nivex is not installed"
for month in JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC; do
    cmp -s "$source/data/NIVEX.$month" "$prefix/share/nivex/NIVEX.$month" ||
        fail "share/nivex/NIVEX.$month differs from data/NIVEX.$month"
done
cmp -s "$source/docs/nivex.1" "$prefix/share/man/man1/nivex.1" ||
    fail "share/man/man1/nivex.1 is not the manual page"

# One run at 00:05 on 29 February 2024, in a clean environment.
run() {
    env -i PATH=/usr/local/bin:/usr/bin:/bin TZ=UTC LANG=C NO_FAKE_STAT=1 \
        ASAN_OPTIONS=verify_asan_link_order=0 "$@" </dev/null
}
at_login() {
    run NIVEX="$prefix/share/nivex" "$at_time" '2024-02-29 00:05:00' "$prefix/bin/nivex" "$@"
}

home="$prefix/home"
mkdir "$home" "$prefix/copy"
cp "$source"/data/NIVEX.* "$prefix/copy/"
cd "$home"
touch -d '2024-02-28 23:59' NIVEX.EXE

status=0
at_login ONCE >first.out || status=$?
[ "$status" = 0 ] || fail "first run ended with status $status"
grep -q $'^Good morning!  It\'s 0:05am on Thursday  February 29, 2024\r$' first.out ||
    fail "unexpected greeting in: $(cat first.out)"
grep -q $'^Happy Birthday to...\r$' first.out || fail "no birthdays in: $(cat first.out)"
grep -q $'^On this day...\r$' first.out || fail "no events in: $(cat first.out)"

# The installed copy reads exactly what the built one reads from the sources.
run "$at_time" '2024-02-29 00:05:00' "$build/nivex" DIR "$prefix/copy" >built.out
cmp -s first.out built.out || fail "installed and built runs differ"

# ONCE: the first run stamped NIVEX.EXE, so the second one says nothing.
[ "$(TZ=UTC date -r NIVEX.EXE '+%F %R')" = "2024-02-29 00:05" ] || fail "NIVEX.EXE was not stamped"
status=0
at_login ONCE >second.out || status=$?
[ "$status" = 0 ] || fail "second ONCE run ended with status $status"
[ ! -s second.out ] || fail "second ONCE run printed: $(cat second.out)"
at_login >third.out
cmp -s first.out third.out || fail "a run without ONCE does not show the report again"
echo "installed program ran from $home on $prefix/share/nivex"
