#!/usr/bin/env bash
# nivex-setup in fresh home directories, after a system-like install into a
# prefix outside the home.
# Usage: setup_test.sh CASE CMAKE BUILD_DIR
set -euo pipefail
case_name=$1 cmake=$2 build=$3

work=$(mktemp -d /tmp/nivex-setup-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
home=$work/home
mkdir "$home"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
setup_program=$prefix/bin/nivex-setup
data=$home/.local/share/nivex
months=(JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC)

fail() { echo "FAIL [$case_name]: $*" >&2; exit 1; }

# nivex-setup as the user of $home with the login shell SHELL_PATH.
setup() { # shell_path arg...
    local shell_path=$1
    shift
    env -i HOME="$home" SHELL="$shell_path" PATH=/usr/bin:/bin LANG=C "$setup_program" "$@"
}

# Every file under a directory with its kind, mode, time, link and contents.
snapshot() {
    (cd "$1" && find . -printf '%p %y %m %T@ %l\n' | sort &&
        find . -type f -print0 | sort -z | xargs -0r sha256sum)
}

expect_status() { # want command...
    local want=$1 status=0
    shift
    "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "status $status, not $want: $(cat "$work/out" "$work/err")"
}

login_line_count() { grep -c '# nivex-setup$' "$1" || true; }

# An empty home: the month files linked, the example copied, a stamp of the
# past, the line in ~/.profile; the prefix is untouched.
sets_up_an_empty_home() {
    local before
    before=$(snapshot "$prefix")
    expect_status 0 setup /bin/bash
    for month in "${months[@]}"; do
        [ "$(readlink "$data/NIVEX.$month")" = "$prefix/share/nivex/NIVEX.$month" ] ||
            fail "NIVEX.$month is not a link to the installed file"
    done
    cmp -s "$data/NIVEX.OWN" "$prefix/share/nivex/example/NIVEX.OWN" ||
        fail "NIVEX.OWN is not the example"
    [ "$(date -r "$data/NIVEX.EXE" +%Y)" = 2000 ] || fail "the stamp is not dated in the past"
    [ "$(login_line_count "$home/.profile")" = 1 ] || fail "~/.profile has no login line"
    [ "$(snapshot "$prefix")" = "$before" ] || fail "the prefix changed"
    [ "$(wc -l <"$work/out")" = 16 ] || fail "not one line per action: $(cat "$work/out")"
    [ ! -s "$work/err" ] || fail "it wrote to standard error: $(cat "$work/err")"
    # Nothing is left behind but what it said.
    local want
    want=$( (printf '%s\n' . ./.local ./.local/share ./.local/share/nivex ./.profile
        printf './.local/share/nivex/NIVEX.%s\n' "${months[@]}" EXE OWN) | sort)
    [ "$(cd "$home" && find . | sort)" = "$want" ] ||
        fail "unexpected files: $(cd "$home" && find . | sort)"
}

# A second run changes nothing and says that it keeps everything.
second_run_changes_nothing() {
    expect_status 0 setup /bin/bash
    local before
    before=$(snapshot "$home")
    expect_status 0 setup /bin/bash
    [ "$(snapshot "$home")" = "$before" ] || fail "the second run changed the home"
    grep -v '^keeps ' "$work/out" && fail "the second run did something"
    [ "$(wc -l <"$work/out")" = 16 ] || fail "not one line per thing kept: $(cat "$work/out")"
}

# What the user has is kept as it is, whatever the case of its name.
keeps_the_users_files() {
    mkdir -p "$data"
    printf 'Mine\nB0101     Me\n' >"$data/nivex.own"
    touch -d '2020-05-05 10:00' "$data/NIVEX.EXE"
    printf 'Mine\n' >"$data/NIVEX.JUN"
    printf 'PATH=$HOME/bin:$PATH' >"$home/.profile" # no line end at its end
    expect_status 0 setup /bin/bash
    [ "$(cat "$data/nivex.own")" = $'Mine\nB0101     Me' ] || fail "the personal file changed"
    [ "$(date -r "$data/NIVEX.EXE" '+%F %R')" = '2020-05-05 10:00' ] || fail "the stamp changed"
    [ ! -e "$data/NIVEX.OWN" ] || fail "a second personal file"
    [ "$(cat "$data/NIVEX.JUN")" = Mine ] || fail "the month file changed"
    [ -L "$data/NIVEX.JUL" ] || fail "a missing month file was not linked"
    [ "$(sed -n 1p "$home/.profile")" = 'PATH=$HOME/bin:$PATH' ] || fail "the old line changed"
    [ "$(sed -n '$=' "$home/.profile")" = 2 ] || fail "the line is not on a line of its own"
    grep -qxF "keeps the personal file $data/NIVEX.OWN" "$work/out" || fail "$(cat "$work/out")"
    grep -qxF "keeps the stamp $data/NIVEX.EXE" "$work/out" || fail "$(cat "$work/out")"
}

# bash reads the first of ~/.bash_profile, ~/.bash_login, ~/.profile; other
# shells ~/.profile.
chooses_the_startup_file() {
    local case shell present want name
    for case in 'bash|.bash_profile .profile|.bash_profile' \
        'bash|.bash_login .profile|.bash_login' \
        'bash|.bash_profile .bash_login|.bash_profile' \
        'bash|.profile|.profile' 'bash||.profile' \
        'sh|.bash_profile|.profile' 'dash||.profile' 'zsh|.bash_login|.profile'; do
        IFS='|' read -r shell present want <<<"$case"
        rm -rf "$home" && mkdir "$home"
        for name in $present; do printf '# %s\n' "$name" >"$home/$name"; done
        expect_status 0 setup "/bin/$shell"
        for name in .bash_profile .bash_login .profile; do
            local count=0
            [ -e "$home/$name" ] && count=$(login_line_count "$home/$name")
            [ "$count" = "$([ "$name" = "$want" ] && echo 1 || echo 0)" ] ||
                fail "$shell with $present: $name has $count lines"
        done
        grep -qxF "adds the login line to $home/$want" "$work/out" ||
            fail "$shell with $present: $(cat "$work/out")"
    done
}

# --dry-run prints what a run prints and changes nothing.
dry_run_changes_nothing() {
    printf '# mine\n' >"$home/.bash_profile"
    local before
    before=$(snapshot "$home")
    expect_status 0 setup /bin/bash --dry-run
    [ "$(snapshot "$home")" = "$before" ] || fail "the dry run changed the home"
    cp "$work/out" "$work/dry.out"
    expect_status 0 setup /bin/bash
    cmp -s "$work/dry.out" "$work/out" || fail "the dry run said otherwise: $(cat "$work/dry.out")"
}

# The login line does its work in a POSIX shell too, for a directory given as
# the argument; without a terminal it shows and stamps nothing.
line_runs_the_program_in_the_data_directory() {
    local dir="$home/it's here"
    expect_status 0 setup /bin/sh "$dir"
    touch -d '2000-01-01' "$work/then"
    env -i HOME="$home" PATH=/usr/bin:/bin sh -c '. "$HOME/.profile"' >"$work/quiet" ||
        fail "the start-up file fails without a terminal"
    [ ! -s "$work/quiet" ] || fail "the line printed without a terminal: $(cat "$work/quiet")"
    [ "$(date -r "$dir/NIVEX.EXE" +%Y)" = 2000 ] || fail "the stamp moved without a terminal"
    env -i HOME="$home" PATH=/usr/bin:/bin NIVEX=/nowhere sh -c \
        '. "$HOME/.profile"; cd / && nivex NOPAUSE 0101' >"$work/run" ||
        fail "the function failed: $(cat "$work/run")"
    (cd "$dir" && "$prefix/bin/nivex" NOPAUSE 0101) >"$work/want"
    diff <(sed 3d "$work/run") <(sed 3d "$work/want") >/dev/null ||
        fail "the function's report differs: $(cat "$work/run")"
    [ "$(date -r "$dir/NIVEX.EXE" +%F)" = "$(date +%F)" ] || fail "the function's run did not stamp"
    # bash hands the function on to the shells it starts.
    env -i HOME="$home" PATH=/usr/bin:/bin bash -c \
        '. "$HOME/.profile"; bash -c "cd / && nivex NOPAUSE 0101"' >"$work/child" ||
        fail "the function failed in a child shell: $(cat "$work/child")"
    diff <(sed 3d "$work/child") <(sed 3d "$work/want") >/dev/null ||
        fail "the child shell's report differs: $(cat "$work/child")"
}

# A start-up file linked to one elsewhere in the home is written there and
# stays a link; one linked out of the home is left alone.
writes_through_a_link_in_the_home() {
    mkdir "$home/dotfiles"
    printf '# mine\n' >"$home/dotfiles/profile"
    ln -s dotfiles/profile "$home/.profile"
    expect_status 0 setup /bin/dash
    [ "$(readlink "$home/.profile")" = dotfiles/profile ] || fail "the link was replaced"
    [ "$(login_line_count "$home/dotfiles/profile")" = 1 ] || fail "no line in the linked file"
    [ "$(sed -n 1p "$home/dotfiles/profile")" = '# mine' ] || fail "the linked file lost its line"
    rm "$home/.profile"
    printf '# theirs\n' >"$work/elsewhere"
    ln -s "$work/elsewhere" "$home/.profile"
    expect_status 1 setup /bin/dash
    [ "$(cat "$work/elsewhere")" = '# theirs' ] || fail "a file out of the home changed"
}

# A failure stops with a message and status 1, leaving no temporary file.
stops_on_a_failure() {
    mkdir "$home/.profile"
    expect_status 1 setup /bin/dash
    grep -qxF "nivex-setup: $home/.profile: not a regular file" "$work/err" ||
        fail "unexpected message: $(cat "$work/err")"
    [ -z "$(find "$home" -name '*.nivex-setup.*' -o -name '.NIVEX.OWN.*')" ] ||
        fail "a temporary file is left"
    expect_status 2 setup /bin/dash --bogus
    grep -qF "nivex-setup: unknown option '--bogus'" "$work/err" || fail "$(cat "$work/err")"
    expect_status 2 setup /bin/dash one two
    expect_status 0 setup /bin/dash --version
    grep -qx 'nivex-setup (NIVEX) [0-9.]*' "$work/out" || fail "$(cat "$work/out")"
}

case $case_name in
SetsUpAnEmptyHome) sets_up_an_empty_home ;;
SecondRunChangesNothing) second_run_changes_nothing ;;
KeepsTheUsersFiles) keeps_the_users_files ;;
ChoosesTheStartupFile) chooses_the_startup_file ;;
DryRunChangesNothing) dry_run_changes_nothing ;;
LineRunsTheProgramInTheDataDirectory) line_runs_the_program_in_the_data_directory ;;
WritesThroughALinkInTheHome) writes_through_a_link_in_the_home ;;
StopsOnAFailure) stops_on_a_failure ;;
*) fail "no such case" ;;
esac
