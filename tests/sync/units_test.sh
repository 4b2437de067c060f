#!/usr/bin/env bash
# nivex-setup --sync: the systemd user service and timer it installs where
# systemd runs (a mount namespace of the test's own gives the machine a
# /run/systemd/system), checked by systemd-analyze and run by hand; the
# crontab line it prints elsewhere; and what it refuses. Each run is a user
# that no password entry names.
# Usage: units_test.sh CASE CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
case_name=$1 cmake=$2 build=$3 source=$4

[ "$(id -u)" = 0 ] || { echo "skipped: the sync tests run as other users and need root" >&2; exit 77; }
unshare -m true 2>/dev/null || { echo "skipped: no mount namespace may be made here" >&2; exit 77; }

work=$(mktemp -d /tmp/nivex-units-XXXXXX)
fail() { echo "FAIL [$case_name]: $*" >&2; exit 1; }
. "$source/tests/setup/users.sh"
. "$(dirname "$0")/server.sh"
trap 'stop_server; remove_users; rm -rf "$work"' EXIT
prefix=$work/usr
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
nl=$'\n'

new_user() {
    make_user user /bin/bash "$work/home"
    home=$work/home
    data=$home/.local/share/nivex
    units=$home/.config/systemd/user
    contacts=$home/.local/share/vdirsyncer/contacts
    calendars=$home/.local/share/vdirsyncer/calendars
    runtime=$work/runtime
    mkdir -m 700 "$runtime"
    chown "$user:$user" "$runtime"
}

# as_user_on SYSTEM COMMAND...: as the user, on a machine that runs systemd
# or not: /run is a file system of the test's own, with /run/systemd/system
# in it or without.
as_user_on() {
    local system=$1 environment
    shift
    mapfile -t environment < <(login_environment "$user")
    unshare -m sh -c 'mount -t tmpfs nivex-test /run && if [ "$0" = systemd ]; then mkdir -p /run/systemd/system; fi && exec "$@"' \
        "$system" setpriv --reuid="$user" --regid="$user" --clear-groups env -i "${environment[@]}" "$@" </dev/null
}

setup_on() { as_user_on "$1" "$prefix/bin/nivex-setup" "${@:2}"; }

expect_status() { # want command...
    local want=$1 status=0
    shift
    "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "status $status, not $want, of $*: $(cat "$work/out" "$work/err")"
}

said() { grep -qxF -- "$1" "$work/out" "$work/err" || fail "it did not say: $1$nl--- it said ---$nl$(cat "$work/out" "$work/err")"; }

snapshot() {
    (cd "$1" && find . -printf '%p %y %m %u %l\n' | sort &&
        find . -type f -print0 | sort -z | xargs -0r sha256sum)
}

# The command of the service, read as systemd reads it: the word after
# "/bin/sh -c", in double quotes, with C escapes, "$$" for "$" and "%%" for "%".
service_command() {
    "$server_python" - "$units/nivex-sync.service" <<'PY'
import re, sys
lines = [l.rstrip("\n") for l in open(sys.argv[1]) if l.startswith("ExecStart=")]
assert len(lines) == 1, lines
lead = 'ExecStart=/bin/sh -c "'
assert lines[0].startswith(lead) and lines[0].endswith('"'), lines[0]
word = re.sub(r'\\(.)', r'\1', lines[0][len(lead):-1])
# A lone "$" systemd would take for a variable of its own, a lone "%" for a specifier.
assert "$" not in word.replace("$$", "") and "%" not in word.replace("%%", ""), word
sys.stdout.write(word.replace("$$", "$").replace("%%", "%"))
PY
}

# The user's manager runs a service with HOME, PATH and XDG_RUNTIME_DIR.
run_service_command() {
    as_user "$user" env XDG_RUNTIME_DIR="$runtime" /bin/sh -c "$(service_command)"
}

verify_units() {
    as_user "$user" env XDG_RUNTIME_DIR="$runtime" MANPATH="$prefix/share/man" \
        systemd-analyze --user verify "$units/nivex-sync.timer" "$units/nivex-sync.service"
}

# Where systemd runs: a service and a timer, enabled, that systemd finds
# right; the service's command syncs the server and imports, or only
# imports when vdirsyncer is not configured; --remove takes them out.
the_timer_runs_the_sync() {
    need_server_parts
    command -v systemd-analyze >/dev/null || { echo "skipped: no systemd-analyze" >&2; exit 77; }
    start_server
    put_card ann 'Ann Able' 1990-03-05
    new_user
    expect_status 0 setup_on none --own-only
    local before
    before=$(snapshot "$home")
    write_vdirsyncer_config "$home" "$user"
    expect_status 0 as_user "$user" sh -c 'yes | vdirsyncer discover'
    expect_status 0 setup_on systemd --sync "$contacts" --sync "$calendars/"
    said "notes the sources to sync in $home/.config/nivex/sync"
    said "writes the systemd user unit $units/nivex-sync.service"
    said "writes the systemd user unit $units/nivex-sync.timer"
    said "enables the timer: links $units/timers.target.wants/nivex-sync.timer to $units/nivex-sync.timer"
    said "note: what the sync prints goes to the journal: journalctl --user -u nivex-sync.service"
    [ "$(cat "$home/.config/nivex/sync")" = "$contacts$nl$calendars" ] || fail "the note: $(cat "$home/.config/nivex/sync")"
    [ "$(readlink "$units/timers.target.wants/nivex-sync.timer")" = "$units/nivex-sync.timer" ] ||
        fail "the timer is not enabled"
    grep -qx 'OnCalendar=daily' "$units/nivex-sync.timer" && grep -qx 'OnStartupSec=1min' "$units/nivex-sync.timer" ||
        fail "the timer does not run daily and at login: $(cat "$units/nivex-sync.timer")"
    expect_status 0 verify_units
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "systemd-analyze verify: $(cat "$work/out" "$work/err")"
    [ -z "$(find "$home" ! -user "$user")" ] || fail "files of another user: $(find "$home" ! -user "$user")"

    # vdirsyncer is configured: the command fetches, then imports.
    expect_status 0 run_service_command
    [ -f "$contacts/contacts/ann.vcf" ] || fail "the command ran no vdirsyncer sync: $(cat "$work/out" "$work/err")"
    grep -qx 'B03051990 Ann Able' "$data/NIVEX.OWN" || fail "the command imported nothing: $(cat "$work/err")"
    said "nivex-import: $contacts: 1 line added, 0 removed, 0 kept"

    # Without vdirsyncer's configuration it only imports.
    put_card ben 'Ben Baker' --0401
    mv "$home/.config/vdirsyncer/config" "$work/vdirsyncer.config"
    expect_status 0 run_service_command
    [ ! -e "$contacts/contacts/ben.vcf" ] || fail "vdirsyncer ran without its configuration"
    said "nivex-import: $contacts: 0 lines added, 0 removed, 1 kept"

    # A source that cannot be read fails the run, says why, and the other is synced.
    rm -r "$calendars"
    expect_status 1 run_service_command
    said "nivex-import: $calendars: its block stays as it was, since it cannot be read: 0 lines added, 0 removed, 0 kept"
    said "nivex-import: $contacts: 0 lines added, 0 removed, 1 kept"

    expect_status 0 setup_on systemd --remove
    said "disables the timer: removes $units/timers.target.wants/nivex-sync.timer"
    said "removes the systemd user unit $units/nivex-sync.service"
    said "removes the systemd user unit $units/nivex-sync.timer"
    [ ! -e "$home/.config/systemd" ] || fail "the units' folders are left: $(find "$home/.config/systemd")"
    [ ! -e "$home/.config/nivex" ] || fail "the notes are left: $(find "$home/.config/nivex")"
    grep -qx 'B03051990 Ann Able' "$data/NIVEX.OWN" || fail "--remove took the synced dates"
}

# Without systemd: the line to add to the crontab, which syncs as it stands.
the_crontab_line_runs_the_sync() {
    need_server_parts
    start_server
    put_card ann 'Ann Able' 1990-03-05
    new_user
    write_vdirsyncer_config "$home" "$user"
    expect_status 0 as_user "$user" sh -c 'yes | vdirsyncer discover'
    expect_status 0 setup_on none --sync "$contacts"
    said "note: this system runs no systemd, so nothing runs the sync by itself; add this line to your crontab (crontab -e) to run it every day:"
    [ ! -e "$units" ] || fail "units without systemd"
    local line
    line=$(grep '^@daily ' "$work/out") || fail "no crontab line: $(cat "$work/out")"
    [[ $line == *"'$prefix/bin/nivex-import' --sync --into '$data/NIVEX.OWN' '$contacts'"* ]] ||
        fail "the line names no absolute paths: $line"
    # cron runs the command with sh, HOME and a PATH of its own; \% is a %.
    line=${line#@daily }
    expect_status 0 as_user "$user" env PATH=/usr/bin:/bin SHELL=/bin/sh /bin/sh -c "${line//\\%/%}"
    [ -f "$contacts/contacts/ann.vcf" ] || fail "the line ran no vdirsyncer sync: $(cat "$work/out" "$work/err")"
    grep -qx 'B03051990 Ann Able' "$data/NIVEX.OWN" || fail "the line imported nothing: $(cat "$work/err")"
    expect_status 0 setup_on none --remove
    said "note: take the line of nivex-import --sync out of your crontab (crontab -e)"
}

# --dry-run shows the units it would write, and writes nothing.
a_dry_run_shows_the_units() {
    local before
    new_user
    expect_status 0 setup_on systemd
    before=$(snapshot "$home")
    expect_status 0 setup_on systemd --dry-run --sync "$contacts"
    [ "$(snapshot "$home")" = "$before" ] || fail "the dry run changed the home"
    cp "$work/out" "$work/dry.out"
    expect_status 0 setup_on systemd --sync "$contacts"
    for unit in nivex-sync.service nivex-sync.timer; do
        grep -qxF "writes the systemd user unit $units/$unit" "$work/dry.out" || fail "the dry run names no $unit"
        sed 's/^/    /' "$units/$unit" | grep -vxFf "$work/dry.out" &&
            fail "the dry run does not show $unit as it is written"
    done
    grep -v '^    ' "$work/dry.out" | cmp -s - "$work/out" ||
        fail "the dry run said otherwise: $(grep -v '^    ' "$work/dry.out" | diff - "$work/out")"
}

# --sync replaces the sources and nothing else; a run without it keeps them.
sync_changes_the_sources_only() {
    local before after
    new_user
    expect_status 0 setup_on systemd
    before=$(snapshot "$home")
    expect_status 0 setup_on systemd --sync "$contacts" --sync "$calendars"
    expect_status 0 setup_on systemd --sync "$home/other"
    [ "$(cat "$home/.config/nivex/sync")" = "$home/other" ] || fail "the sources were not replaced"
    grep -q "'$home/other' || s=1" "$units/nivex-sync.service" && ! grep -q "$contacts" "$units/nivex-sync.service" ||
        fail "the service syncs other sources: $(cat "$units/nivex-sync.service")"
    after=$(snapshot "$home")
    # Every entry but the note and the units is as it was, to the byte.
    diff <(echo "$before") <(echo "$after") | grep '^[<>]' |
        grep -Ev '^[<>] ([0-9a-f]{64}  )?\./\.config/(systemd(/| )|nivex/sync( |$))' &&
        fail "--sync changed more than the sources"
    expect_status 0 setup_on systemd
    [ "$(snapshot "$home")" = "$after" ] || fail "a run without --sync changed the sync"
    grep -v -e '^keeps ' -e '^note: ' "$work/out" && fail "a run without --sync did something"
    said "keeps the sources to sync in $home/.config/nivex/sync"
    said "keeps the systemd user unit $units/nivex-sync.service"
}

# A unit or a link of that name that setup did not write stops it before
# anything changes.
refuses_the_users_units() {
    local before
    new_user
    as_user "$user" mkdir -p "$units/timers.target.wants"
    printf '[Service]\nExecStart=/bin/true\n' >"$units/nivex-sync.service"
    chown "$user:$user" "$units/nivex-sync.service"
    before=$(snapshot "$home")
    expect_status 1 setup_on systemd --sync "$contacts"
    said "nivex-setup: $units/nivex-sync.service: a unit of that name that nivex-setup did not write; nothing changed"
    [ "$(snapshot "$home")" = "$before" ] || fail "the refusal changed the home"
    rm "$units/nivex-sync.service"
    as_user "$user" ln -s /dev/null "$units/timers.target.wants/nivex-sync.timer"
    before=$(snapshot "$home")
    expect_status 1 setup_on systemd --sync "$contacts"
    said "nivex-setup: $units/timers.target.wants/nivex-sync.timer: not the link to nivex-setup's timer; nothing changed"
    [ "$(snapshot "$home")" = "$before" ] || fail "the refusal changed the home"
    expect_status 0 setup_on systemd --remove
    [ -L "$units/timers.target.wants/nivex-sync.timer" ] || fail "--remove took the user's link"
}

wrong_sources() {
    new_user
    expect_status 2 setup_on systemd --sync=-
    said "nivex-setup: --sync reads no standard input: name a file or a folder"
    expect_status 2 setup_on systemd --sync=
    said "nivex-setup: --sync needs the name of a file or a folder, not an empty one"
    expect_status 2 setup_on systemd --sync $'/a\nb'
    said "nivex-setup: /a\\nb: the name holds the control character U+000A, which no line can name"
    expect_status 2 setup_on systemd --remove --sync=/a
    said "nivex-setup: --remove and --sync together"
    [ -z "$(ls -A "$home")" ] || fail "a wrong command line changed the home"
}

case $case_name in
TheTimerRunsTheSync) the_timer_runs_the_sync ;;
TheCrontabLineRunsTheSync) the_crontab_line_runs_the_sync ;;
ADryRunShowsTheUnits) a_dry_run_shows_the_units ;;
SyncChangesTheSourcesOnly) sync_changes_the_sources_only ;;
RefusesTheUsersUnits) refuses_the_users_units ;;
WrongSources) wrong_sources ;;
*) fail "no such case" ;;
esac
