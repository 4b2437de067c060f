#!/usr/bin/env bash
# Contacts and calendars from a real CardDAV and CalDAV server (Radicale),
# fetched by a real vdirsyncer as docs/sync.md configures it, synced by
# nivex-import --sync into the personal file of a real setup, and shown by
# nivex on their days; run by a user that no password entry names.
# Usage: server_test.sh CASE CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
case_name=$1 cmake=$2 build=$3 source=$4

[ "$(id -u)" = 0 ] || { echo "skipped: the sync tests run as other users and need root" >&2; exit 77; }

work=$(mktemp -d /tmp/nivex-sync-XXXXXX)
fail() { echo "FAIL [$case_name]: $*" >&2; exit 1; }
. "$source/tests/setup/users.sh"
. "$(dirname "$0")/server.sh"
trap 'stop_server; remove_users; rm -rf "$work"' EXIT
prefix=$work/usr
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

expect_status() { # want command...
    local want=$1 status=0
    shift
    "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "status $status, not $want, of $*: $(cat "$work/out" "$work/err")"
}

said() { grep -qxF -- "$1" "$work/err" || fail "it did not say: $1; it said: $(cat "$work/err")"; }

# A user set up with month files of their own, so that a report shows only
# the personal file, and vdirsyncer configured for the server.
new_user_with_server() {
    make_user user /bin/bash "$work/home"
    home=$work/home
    data=$home/.local/share/nivex
    contacts=$home/.local/share/vdirsyncer/contacts
    calendars=$home/.local/share/vdirsyncer/calendars
    expect_status 0 as_user "$user" "$prefix/bin/nivex-setup" --own-only
    write_vdirsyncer_config "$home" "$user"
}

vdirsyncer_as_user() { as_user "$user" vdirsyncer "$@"; }

discover() {
    expect_status 0 as_user "$user" sh -c 'yes | vdirsyncer discover'
    expect_status 0 vdirsyncer_as_user sync
}

sync_import() { as_user "$user" "$prefix/bin/nivex-import" --sync "$@"; }

# report MMDD: what nivex prints on that day, without the banner and the
# greeting, CRs taken out.
report() {
    (cd "$data" && as_user "$user" "$prefix/bin/nivex" NOPAUSE "$1") | tr -d '\r' | sed 1,4d
}

expect_report() { # MMDD lines...
    local want got
    want=$(printf '%s\n' "${@:2}")
    got=$(report "$1")
    [ "$got" = "$want" ] || fail "on $1 nivex shows:$nl$got${nl}and not:$nl$want"
}
nl=$'\n'

contacts_and_a_calendar_reach_the_report() {
    need_server_parts
    start_server
    put_card ann 'Ann Able' 1990-03-05
    put_card ben 'Ben Baker' --0401
    put_event fireworks Fireworks 20200704
    new_user_with_server
    discover
    [ -f "$contacts/contacts/ann.vcf" ] || fail "vdirsyncer fetched no card: $(find "$home/.local/share/vdirsyncer")"
    expect_status 0 sync_import "$contacts" "$calendars"
    said "nivex-import: $contacts: 2 lines added, 0 removed, 0 kept"
    said "nivex-import: $calendars: 1 line added, 0 removed, 0 kept"
    expect_report 0305 'Happy Birthday to...' '   In 1990 Ann Able'
    expect_report 0401 'Happy Birthday to...' '   Ben Baker'
    expect_report 0704 'And remember...' '   Fireworks'
    expect_status 0 as_user "$user" "$prefix/bin/nivex-check" "$data/NIVEX.OWN"

    # A birthday corrected on the server moves to its day at the next sync.
    put_card ann 'Ann Able' 1990-03-06
    expect_status 0 vdirsyncer_as_user sync
    expect_status 0 sync_import "$contacts" "$calendars"
    said "nivex-import: $contacts: 1 line added, 1 removed, 1 kept"
    said "nivex-import: $calendars: 0 lines added, 0 removed, 1 kept"
    expect_report 0305 'Nothing has ever happened today...'
    expect_report 0306 'Happy Birthday to...' '   In 1990 Ann Able'

    # A contact deleted there is gone here.
    request DELETE contacts/ben.vcf
    expect_status 0 vdirsyncer_as_user sync
    expect_status 0 sync_import "$contacts" "$calendars"
    said "nivex-import: $contacts: 0 lines added, 1 removed, 1 kept"
    expect_report 0401 'Nothing has ever happened today...'
    expect_report 0306 'Happy Birthday to...' '   In 1990 Ann Able'

    # Nothing changed: the file stays as it is, byte for byte.
    local before
    before=$(sha256sum <"$data/NIVEX.OWN")
    expect_status 0 vdirsyncer_as_user sync
    expect_status 0 sync_import "$contacts" "$calendars"
    [ "$(sha256sum <"$data/NIVEX.OWN")" = "$before" ] || fail "an unchanged sync changed the file"
}

# The sync guide's warning: a server whose one contact is deleted is a side
# emptied, which vdirsyncer will not copy without --force-delete.
vdirsyncer_refuses_to_empty_a_side() {
    need_server_parts
    start_server
    put_card ann 'Ann Able' 1990-03-05
    new_user_with_server
    discover
    expect_status 0 sync_import "$contacts"
    request DELETE contacts/ann.vcf
    expect_status 1 vdirsyncer_as_user sync
    grep -q 'was completely emptied' "$work/err" && grep -q -- '--force-delete contacts/contacts' "$work/err" ||
        fail "vdirsyncer did not refuse: $(cat "$work/out" "$work/err")"
    grep -q 'completely emptied' "$source/docs/sync.md" && grep -q -- '--force-delete' "$source/docs/sync.md" ||
        fail "docs/sync.md does not say so"
    [ -f "$contacts/contacts/ann.vcf" ] || fail "vdirsyncer emptied the folder"
    expect_status 0 sync_import "$contacts"
    said "nivex-import: $contacts: 0 lines added, 0 removed, 1 kept"
    expect_report 0305 'Happy Birthday to...' '   In 1990 Ann Able'

    expect_status 0 vdirsyncer_as_user sync --force-delete contacts/contacts
    [ ! -e "$contacts/contacts/ann.vcf" ] || fail "--force-delete left the card"
    expect_status 0 sync_import "$contacts"
    said "nivex-import: $contacts: no .vcf or .ics file in the folder, so its block is empty: 0 lines added, 1 removed, 0 kept"
    expect_report 0305 'Nothing has ever happened today...'
}

# What the user may not read, read as that user: a file of a folder is
# skipped and the rest synced; a file, or a folder that cannot be listed,
# keeps its block.
unreadable_sources_as_a_user() {
    make_user user /bin/bash "$work/home"
    home=$work/home
    data=$home/.local/share/nivex
    expect_status 0 as_user "$user" "$prefix/bin/nivex-setup" --own-only
    local book=$home/book
    mkdir -p "$book/inner"
    card ann 'Ann Able' --0305 >"$book/ann.vcf"
    card ben 'Ben Baker' --0401 >"$book/ben.vcf"
    card carl 'Carl Cole' --0501 >"$home/carl.vcf"
    card dora 'Dora Dunn' --0601 >"$book/inner/dora.vcf"
    chown -R "$user:$user" "$book" "$home/carl.vcf"
    expect_status 0 as_user "$user" "$prefix/bin/nivex-import" --sync "$book" "$home/carl.vcf"
    chmod 000 "$book/ben.vcf" "$home/carl.vcf"
    expect_status 1 as_user "$user" "$prefix/bin/nivex-import" --sync "$book" "$home/carl.vcf"
    said "$book/ben.vcf: error: cannot be read: Permission denied"
    said "nivex-import: $book: 0 lines added, 1 removed, 2 kept; 1 of 3 files skipped"
    said "$home/carl.vcf: error: cannot be read: Permission denied"
    said "nivex-import: $home/carl.vcf: its block stays as it was, since it cannot be read: 0 lines added, 0 removed, 1 kept"
    grep -qx 'B0501     Carl Cole' "$data/NIVEX.OWN" || fail "the unreadable file lost its block"
    grep -qx 'B0401     Ben Baker' "$data/NIVEX.OWN" && fail "the skipped file's line stayed"
    chmod 000 "$book/inner"
    expect_status 1 as_user "$user" "$prefix/bin/nivex-import" --sync "$book"
    said "$book/inner: cannot list the folder: Permission denied"
    said "nivex-import: $book: its block stays as it was, since its folder cannot be read: 0 lines added, 0 removed, 2 kept"
    chmod 755 "$book/inner"
}

case $case_name in
ContactsAndACalendarReachTheReport) contacts_and_a_calendar_reach_the_report ;;
VdirsyncerRefusesToEmptyASide) vdirsyncer_refuses_to_empty_a_side ;;
UnreadableSourcesAsAUser) unreadable_sources_as_a_user ;;
*) fail "no such case" ;;
esac
