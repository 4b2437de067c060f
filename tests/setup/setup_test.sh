#!/usr/bin/env bash
# nivex-setup run by real users in fresh, long home directories, after a
# system-like install into a prefix outside the home.
# Usage: setup_test.sh CASE CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
case_name=$1 cmake=$2 build=$3 source=$4

[ "$(id -u)" = 0 ] || { echo "the setup tests make users and need root" >&2; exit 77; }

work=$(mktemp -d /tmp/nivex-setup-XXXXXX)
fail() { echo "FAIL [$case_name]: $*" >&2; exit 1; }
. "$(dirname "$0")/users.sh"
# The work directory goes at the end, and one on another file system that a
# case may make.
elsewhere=
trap 'remove_users; rm -rf "$work" ${elsewhere:+"$elsewhere"}' EXIT
prefix=$work/usr
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
setup_program=$prefix/bin/nivex-setup
months=(JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC)
nl=$'\n'
# Each block of setup's starts with a begin line.
marker='^# >>> NIVEX greeting added by nivex-setup'

# A new user with the login shell SHELL_PATH and an empty home of 70
# characters; sets user, home, data and config.
users=0
new_user() {
    home=$work/home$((++users))
    while ((${#home} < 70)); do home+=x; done
    make_user user "$1" "$home"
    data=$home/.local/share/nivex
    config=$home/.config
}

setup() { as_user "$user" "$setup_program" "$@"; }

# Every entry under a directory with its kind, mode, owner and link, and the
# contents of each file (times left out: a rewrite may keep the bytes).
snapshot() {
    (cd "$1" && find . -printf '%p %y %m %u %l\n' | sort &&
        find . -type f -print0 | sort -z | xargs -0r sha256sum)
}

expect_status() { # want command...
    local want=$1 status=0
    shift
    "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "status $status, not $want: $(cat "$work/out" "$work/err")"
}

said() { grep -qxF -- "$1" "$work/out" || fail "it did not say: $1$nl--- it said ---$nl$(cat "$work/out")"; }

line_count() { if [ -e "$1" ]; then grep -c -- "$marker" "$1" || true; else echo 0; fi; }

# An empty home: the month files linked, the starter personal file, a stamp
# of the past, the data directory's name recorded, and the line in ~/.bashrc
# and in the ~/.profile that a login then reads; the prefix is untouched.
sets_up_an_empty_home() {
    local before want
    new_user /bin/bash
    before=$(snapshot "$prefix")
    expect_status 0 setup
    for month in "${months[@]}"; do
        [ "$(readlink "$data/NIVEX.$month")" = "$prefix/share/nivex/NIVEX.$month" ] ||
            fail "NIVEX.$month is not a link to the installed file"
    done
    cmp -s "$data/NIVEX.OWN" "$source/examples/starter.own" || fail "NIVEX.OWN is not the starter"
    [ "$(date -r "$data/NIVEX.EXE" +%Y)" = 2000 ] || fail "the stamp is not dated in the past"
    [ "$(cat "$config/nivex/data-dir")" = "$data" ] || fail "the data directory's name is not recorded"
    [ "$(line_count "$home/.bashrc")" = 1 ] || fail "~/.bashrc has no greeting line"
    [ "$(line_count "$home/.profile")" = 1 ] || fail "~/.profile has no greeting line"
    [ "$(snapshot "$prefix")" = "$before" ] || fail "the prefix changed"
    [ "$(wc -l <"$work/out")" = 20 ] || fail "not one line per action: $(cat "$work/out")"
    [ ! -s "$work/err" ] || fail "it wrote to standard error: $(cat "$work/err")"
    # Nothing is left behind but what it said, and all of it is the user's.
    want=$( (printf '%s\n' . ./.local ./.local/share ./.local/share/nivex ./.bashrc ./.profile \
        ./.config ./.config/nivex ./.config/nivex/data-dir ./.config/nivex/made
        printf './.local/share/nivex/NIVEX.%s\n' "${months[@]}" DOC EXE OWN) | sort)
    [ "$(cd "$home" && find . | sort)" = "$want" ] ||
        fail "unexpected files: $(cd "$home" && find . | sort)"
    [ -z "$(find "$home" ! -user "$user")" ] || fail "files of another user: $(find "$home" ! -user "$user")"
}

# A second run changes nothing and says that it keeps everything.
second_run_changes_nothing() {
    local before
    new_user /bin/bash
    expect_status 0 setup
    before=$(snapshot "$home")
    expect_status 0 setup
    [ "$(snapshot "$home")" = "$before" ] || fail "the second run changed the home"
    grep -v '^keeps ' "$work/out" && fail "the second run did something"
    [ "$(wc -l <"$work/out")" = 19 ] || fail "not one line per thing kept: $(cat "$work/out")"
}

# What the user has is kept as it is, whatever the case of its name.
keeps_the_users_files() {
    new_user /bin/dash
    as_user "$user" mkdir -p "$data"
    printf 'Mine\nB0101     Me\n' >"$data/nivex.own"
    touch -d '2020-05-05 10:00' "$data/NIVEX.EXE"
    printf 'Mine\n' >"$data/NIVEX.JUN"
    printf 'PATH=$HOME/bin:$PATH' >"$home/.profile" # no line end at its end
    chown -R "$user:$user" "$home"
    expect_status 0 setup
    [ "$(cat "$data/nivex.own")" = $'Mine\nB0101     Me' ] || fail "the personal file changed"
    [ "$(date -r "$data/NIVEX.EXE" '+%F %R')" = '2020-05-05 10:00' ] || fail "the stamp changed"
    [ ! -e "$data/NIVEX.OWN" ] || fail "a second personal file"
    [ "$(cat "$data/NIVEX.JUN")" = Mine ] || fail "the month file changed"
    [ -L "$data/NIVEX.JUL" ] || fail "a missing month file was not linked"
    [ "$(sed -n 1p "$home/.profile")" = 'PATH=$HOME/bin:$PATH' ] || fail "the old line changed"
    sed -n 2p "$home/.profile" | grep -q -- "$marker" || fail "the block is not on a line of its own"
    said "keeps the personal file $data/nivex.own"
    said "keeps the stamp $data/NIVEX.EXE"
    # Links that lead nowhere are kept, and nothing is made where they lead.
    local linked=$home/linked
    mkdir "$linked"
    ln -s ../own "$linked/NIVEX.OWN"
    ln -s ../stamp "$linked/nivex.exe"
    chown -hR "$user:$user" "$linked"
    expect_status 0 setup "$linked"
    said "keeps your personal file $linked/NIVEX.OWN, which nivex now reads; your other one, $data/nivex.own, stays where it is"
    said "keeps the stamp $linked/nivex.exe"
    [ ! -e "$home/own" ] && [ ! -e "$home/stamp" ] || fail "a file was made through a link"
}

# Where the line goes, by the login shell: for bash ~/.bashrc and the one
# login file that bash reads, unless that reads ~/.bashrc; never a new login
# file that would hide ~/.profile.
chooses_the_startup_files() {
    local case shell present want name
    local sources_bashrc='if [ -f "$HOME/.bashrc" ]; then . "$HOME/.bashrc"; fi'
    for case in 'bash|.bash_profile .profile|.bashrc .bash_profile' \
        'bash|.bash_login .profile|.bashrc .bash_login' \
        'bash|.bash_profile .bash_login|.bashrc .bash_profile' \
        'bash|.profile|.bashrc .profile' 'bash||.bashrc .profile' \
        'bash|.profile:sources|.bashrc' 'bash|.bash_profile:sources .profile|.bashrc' \
        'sh|.bash_profile|.profile' 'dash||.profile' 'ksh||.kshrc' 'mksh|.profile|.mkshrc' \
        'tcsh||.tcshrc' 'tcsh|.cshrc|.cshrc' 'csh||.cshrc' \
        'zsh|.bash_login|.zshrc' 'zsh|.zshrc|.zshrc' 'fish|.profile|fish'; do
        IFS='|' read -r shell present want <<<"$case"
        new_user "/bin/$shell"
        for name in $present; do
            if [[ $name == *:sources ]]; then
                printf '%s\n' "$sources_bashrc" >"$home/${name%:sources}"
            else
                printf '# %s\n' "$name" >"$home/$name"
            fi
        done
        chown -R "$user:$user" "$home"
        expect_status 0 setup
        for name in .bashrc .bash_profile .bash_login .profile .zshrc .kshrc .mkshrc .tcshrc .cshrc; do
            [ "$(line_count "$home/$name")" = "$([[ " $want " == *" $name "* ]] && echo 1 || echo 0)" ] ||
                fail "$shell with $present: $name has $(line_count "$home/$name") lines"
            [[ " $want " != *" $name "* ]] || said "adds the greeting line to $home/$name"
        done
        # A zsh user is told when the new ~/.zshrc ends zsh's first-run menu.
        local first_run="note: zsh's first-run menu (zsh-newuser-install) will no longer appear, as $home/.zshrc now exists"
        if [ "$shell" = zsh ] && [[ " $present " != *" .zshrc "* ]]; then
            said "$first_run"
        elif grep -qF "first-run menu" "$work/out"; then
            fail "$shell with $present: $(grep -F "first-run menu" "$work/out")"
        fi
        local fish_file=$config/fish/conf.d/nivex.fish
        if [ "$want" = fish ]; then
            said "writes the greeting file $fish_file"
            grep -qxF '    if status is-interactive; and test -t 0; and test -t 1' "$fish_file" ||
                fail "the fish file: $(cat "$fish_file")"
        else
            [ ! -e "$fish_file" ] || fail "$shell: a fish file"
        fi
    done
}

# The file that the shell reads where the user's environment or zsh's own
# start-up files say: ENV for ksh93 and mksh, ZDOTDIR for zsh, inherited or
# set in ~/.zshenv. Its interactive shells then have the function, and
# --remove takes the file away again; ENV that names a file outside the
# home leaves the default file, with a note of why.
reads_where_the_shell_reads() {
    local case shell variable want note name
    local first_run="note: zsh's first-run menu (zsh-newuser-install) will no longer appear, as"
    for case in 'ksh93|ENV=~H/.config/ksh/kshrc|.config/ksh/kshrc|' \
        'mksh|ENV=~H/.config/mksh/rc|.config/mksh/rc|' \
        "mksh|ENV=/etc/nivex-test-mkshrc|.mkshrc|note: ENV names /etc/nivex-test-mkshrc, which setup does not write; the greeting is in ~H/.mkshrc, which the shell reads only while ENV is unset" \
        "zsh|.zshenv|.zsh/.zshrc|$first_run ~H/.zsh/.zshrc now exists" \
        "zsh|ZDOTDIR=~H/.zdot|.zdot/.zshrc|$first_run ~H/.zdot/.zshrc now exists"; do
        IFS='|' read -r shell variable want note <<<"$case"
        new_user "/bin/$shell"
        variable=${variable//\~H/$home}
        note=${note//\~H/$home}
        local run=(as_user "$user" env)
        if [ "$variable" = .zshenv ]; then
            printf '%s\n' 'ZDOTDIR=$HOME/.zsh' >"$home/.zshenv"
        else
            run+=("$variable")
        fi
        mkdir -p "$(dirname "$home/$want")"
        chown -R "$user:$user" "$home"
        expect_status 0 "${run[@]}" "$setup_program"
        said "adds the greeting line to $home/$want"
        if [ -n "$note" ]; then said "$note"; fi
        for name in .profile .kshrc .mkshrc .zshrc; do
            [ "$name" = "$want" ] || [ ! -e "$home/$name" ] || fail "$variable: setup wrote $name"
        done
        if [[ $note != "note: ENV names"* ]]; then
            "${run[@]}" "$shell" -i -c 'nivex NOPAUSE 0101' >"$work/run" 2>/dev/null ||
                fail "$variable: no function in an interactive $shell: $(cat "$work/run")"
            grep -q '^NIVEX/PC ' "$work/run" || fail "$variable: the function printed: $(cat "$work/run")"
        fi
        expect_status 0 "${run[@]}" "$setup_program" --remove
        said "removes the greeting line from $home/$want"
        [ ! -e "$home/$want" ] || fail "$variable: --remove left $want: $(cat "$home/$want")"
    done
}

# --dry-run prints what a run prints and changes nothing, also for
# --own-only and --remove.
dry_run_changes_nothing() {
    local before
    new_user /bin/bash
    printf '# mine\n' >"$home/.bash_profile"
    chown "$user:$user" "$home/.bash_profile"
    for options in '' --own-only --remove; do
        before=$(snapshot "$home")
        expect_status 0 setup --dry-run $options
        [ "$(snapshot "$home")" = "$before" ] || fail "the dry run $options changed the home"
        cp "$work/out" "$work/dry.out"
        expect_status 0 setup $options
        cmp -s "$work/dry.out" "$work/out" ||
            fail "the dry run $options said otherwise: $(diff "$work/dry.out" "$work/out")"
    done
}

# The line does its work in a POSIX shell too, for a directory given as the
# argument; in a shell that is not interactive, or has no terminal, it shows
# and stamps nothing.
line_runs_the_program_in_the_data_directory() {
    new_user /bin/sh
    local dir="$home/it's here"
    expect_status 0 setup "$dir"
    for shell in 'sh -c' 'sh -i -c' 'bash -c' 'bash -i -c'; do
        as_user "$user" $shell : >"$work/bare" 2>&1 || true
        as_user "$user" $shell '. "$HOME/.profile"' >"$work/quiet" 2>&1 ||
            fail "$shell: the start-up file fails without a terminal"
        cmp -s "$work/bare" "$work/quiet" ||
            fail "$shell: the line printed without a terminal: $(cat "$work/quiet")"
    done
    [ "$(date -r "$dir/NIVEX.EXE" +%Y)" = 2000 ] || fail "the stamp moved without a terminal"
    as_user "$user" NIVEX=/nowhere sh -c '. "$HOME/.profile"; cd / && nivex NOPAUSE 0101' \
        >"$work/run" || fail "the function failed: $(cat "$work/run")"
    (cd "$dir" && "$prefix/bin/nivex" NOPAUSE 0101 </dev/null) >"$work/want"
    diff <(sed 3d "$work/run") <(sed 3d "$work/want") >/dev/null ||
        fail "the function's report differs: $(cat "$work/run")"
    [ "$(date -r "$dir/NIVEX.EXE" +%F)" = "$(date +%F)" ] || fail "the function's run did not stamp"
    # bash hands the function on to the shells it starts.
    as_user "$user" bash -c '. "$HOME/.profile"; bash -c "cd / && nivex NOPAUSE 0101"' \
        >"$work/child" || fail "the function failed in a child shell: $(cat "$work/child")"
    diff <(sed 3d "$work/child") <(sed 3d "$work/want") >/dev/null ||
        fail "the child shell's report differs: $(cat "$work/child")"
}

# A start-up file linked to one elsewhere in the home is written there and
# stays a link; one linked out of the home is left alone.
writes_through_a_link_in_the_home() {
    new_user /bin/dash
    mkdir "$home/dotfiles"
    printf '# mine\n' >"$home/dotfiles/profile"
    ln -s dotfiles/profile "$home/.profile"
    chown -hR "$user:$user" "$home"
    expect_status 0 setup
    [ "$(readlink "$home/.profile")" = dotfiles/profile ] || fail "the link was replaced"
    [ "$(line_count "$home/dotfiles/profile")" = 1 ] || fail "no line in the linked file"
    [ "$(sed -n 1p "$home/dotfiles/profile")" = '# mine' ] || fail "the linked file lost its line"
    expect_status 0 setup --remove
    [ "$(cat "$home/dotfiles/profile")" = '# mine' ] || fail "the linked file is not as it was"
    rm "$home/.profile"
    printf '# theirs\n' >"$work/elsewhere"
    ln -s "$work/elsewhere" "$home/.profile"
    expect_status 1 setup
    [ "$(cat "$work/elsewhere")" = '# theirs' ] || fail "a file out of the home changed"
}

# A failure stops with a message and status 1, leaving no temporary file.
stops_on_a_failure() {
    new_user /bin/dash
    mkdir "$home/.profile"
    expect_status 1 setup
    grep -qxF "nivex-setup: $home/.profile: not a regular file; nothing changed" "$work/err" ||
        fail "unexpected message: $(cat "$work/err")"
    [ -z "$(find "$home" -name '*nivex-setup.*')" ] || fail "a temporary file is left"
    expect_status 2 setup --bogus
    grep -qF "nivex-setup: unknown option '--bogus'" "$work/err" || fail "$(cat "$work/err")"
    expect_status 2 setup one two
    expect_status 2 setup --remove --own-only
    expect_status 0 setup --version
    grep -qx 'nivex-setup (NIVEX) [0-9.]*' "$work/out" || fail "$(cat "$work/out")"
    # Output that cannot be written is a failure too.
    local status=0
    as_user "$user" "$setup_program" --help >/dev/full 2>"$work/err" || status=$?
    [ "$status" = 1 ] || fail "--help to a full disk: status $status"
    grep -q '^nivex-setup: write error' "$work/err" || fail "--help to a full disk: $(cat "$work/err")"
}

# A run as root with HOME=/root and the other variables given, through a
# mount namespace whose /root is a directory of the test's own; where no
# namespace can be had, that directory is HOME.
as_root_at_home() { # variable=value...
    mkdir -p "$work/root"
    if unshare -m true 2>/dev/null; then
        unshare -m sh -c 'mount --bind "$1" /root && shift && exec env -i HOME=/root "$@"' sh \
            "$work/root" PATH=/usr/bin:/bin "$@" "$setup_program"
    else
        env -i HOME="$work/root" PATH=/usr/bin:/bin "$@" "$setup_program"
    fi
}

# Each refusal says why and changes nothing at all.
refuses_with_no_change() {
    local case shell how message before
    local never_read='a here-document or a quote above the greeting is never closed, so the shell would read the greeting as text'
    local unreached='a return or exit at its top level comes before the greeting, so the shell never reaches it; make it conditional or put the greeting above it'
    local zdotdir="ZDOTDIR, as zsh's start-up files set it, holds a line end, which no start-up line can name"
    local hard_links='has 2 hard links, and a copy renamed into its place would leave the other names with the old file'
    local as_root='whose files would then belong to root; run it as the user whose home that is'
    for case in "bash|root|run as root with HOME=~H, $as_root; nothing changed" \
        "bash|root-config|run as root with XDG_CONFIG_HOME=~H/.config, $as_root; nothing changed" \
        "bash|root-data|run as root with XDG_DATA_HOME=~H/.local/share, $as_root; nothing changed" \
        "bash|here-document|~H/.bashrc: $never_read; nothing changed" \
        "bash|return|~H/.bashrc: $unreached; nothing changed" \
        "zsh|return-zshrc|~H/.zshrc: $unreached; nothing changed" \
        "bash|hard-link|~H/.bashrc: $hard_links; nothing changed" \
        "bash|root-owned|~H/.bashrc: belongs to root, not to the user who runs nivex-setup; nothing changed" \
        "bash|mount-point|~H/.bashrc: a mount point, which no rename can replace; nothing changed" \
        "zsh|zdotdir-newline|$zdotdir; nothing changed" \
        "zsh|zshenv-newline|$zdotdir; nothing changed" \
        "bash|newline|the data directory's name holds a line end, which no start-up line can name; nothing changed" \
        "dash|unlistable|~H/locked: cannot list the directory: Permission denied; nothing changed" \
        "bash|dangling|~H/.bash_profile: a link that leads nowhere; make it lead to a file or remove it; nothing changed" \
        "zsh|dangling-zshrc|~H/.zshrc: a link that leads nowhere; make it lead to a file or remove it; nothing changed" \
        "/usr/bin/xonsh|shell|/usr/bin/xonsh: a login shell that it cannot set up; nothing changed"; do
        IFS='|' read -r shell how message <<<"$case"
        [[ $shell == /* ]] || shell=/bin/$shell
        new_user "$shell"
        message=${message//\~H/$home}
        message=${message//\~U/$user}
        printf '# mine\n' >"$home/.profile"
        local run=(setup)
        case $how in
        root) run=(env -i HOME="$home" PATH=/usr/bin:/bin "$setup_program") ;;
        root-config) run=(as_root_at_home XDG_CONFIG_HOME="$home/.config") ;;
        root-data) run=(as_root_at_home XDG_DATA_HOME="$home/.local/share") ;;
        here-document) printf 'x=1\ncat <<EOF\nhello\n' >"$home/.bashrc" ;;
        return) printf 'x=1\nreturn\nalias ll="ls -l"\n' >"$home/.bashrc" ;;
        return-zshrc) printf 'return\n' >"$home/.zshrc" ;;
        hard-link)
            mkdir "$home/dotfiles"
            printf '# mine\n' >"$home/dotfiles/bashrc"
            ln "$home/dotfiles/bashrc" "$home/.bashrc"
            ;;
        root-owned) printf '# mine\n' >"$home/.bashrc" ;;
        # A file bound onto ~/.bashrc in a mount namespace of the run's own.
        mount-point)
            unshare -m true 2>/dev/null || {
                echo "no mount namespace can be had here, so the mount point is left out" >&2
                continue
            }
            printf '# mine\n' >"$home/.bashrc"
            printf '# bound\n' >"$work/bound"
            chown "$user:$user" "$work/bound"
            local environment
            mapfile -t environment < <(login_environment "$user")
            run=(unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$work/bound"
                "$home/.bashrc" setpriv --reuid="$user" --regid="$user" --clear-groups
                env -i "${environment[@]}" "$setup_program")
            ;;
        # As a zsh that set it in ~/.zshenv starts the run; or only there.
        zdotdir-newline)
            mkdir "$home/new"$'\n'"line"
            run=(as_user "$user" env ZDOTDIR="$home/new"$'\n'"line" "$setup_program")
            ;;
        zshenv-newline) printf '%s\n' "ZDOTDIR=\$HOME/\$'new\\nline'" >"$home/.zshenv" ;;
        newline) run+=("$home/new"$'\n'"line") ;;
        unlistable)
            mkdir "$home/locked"
            printf 'Mine\n' >"$home/locked/nivex.own"
            chmod 0300 "$home/locked"
            run+=("$home/locked")
            ;;
        dangling) ln -s .nowhere "$home/.bash_profile" ;;
        dangling-zshrc) ln -s .nowhere "$home/.zshrc" ;;
        esac
        chown -hR "$user:$user" "$home"
        # A file of root's that the user may write all the same.
        [ "$how" != root-owned ] || { chown root:root "$home/.bashrc" && chmod 0666 "$home/.bashrc"; }
        mkdir -p "$work/root"
        before=$(snapshot "$home" && snapshot "$work/root")
        expect_status 1 "${run[@]}"
        [ "$(head -n 1 "$work/err")" = "nivex-setup: $message" ] ||
            fail "$how: the message is:$nl$(cat "$work/err")${nl}not:${nl}nivex-setup: $message"
        [ ! -s "$work/out" ] || fail "$how: it said it did: $(cat "$work/out")"
        [ "$how" != mount-point ] || [ "$(cat "$work/bound")" = '# bound' ] || fail "the bound file changed"
        [ "$(snapshot "$home" && snapshot "$work/root")" = "$before" ] ||
            fail "$how: the home changed: $(diff <(echo "$before") <(snapshot "$home" && snapshot "$work/root"))"
    done
    # The other shell is told what to add by hand.
    grep -qF "nivex ONCE" "$work/err" || fail "no help for another shell: $(cat "$work/err")"
}

# The files of every shell still parse after the line is added, whatever
# their end (a backslash that continues the last line among them), and read
# as they did in a shell that is not interactive (one with set -e and set -u
# too), to the same end and status; --remove gives back every start-up file
# byte for byte, and takes away one that it made.
keeps_the_startup_files_whole() {
    local shell ending file check written name before read_before
    for shell in bash zsh dash fish ksh93 mksh tcsh csh; do
        for ending in none empty 'x=1' $'x=1\n' $'echo \\\n' $'set -eu\n' 'echo hi\' $'echo hi\\\n'; do
            new_user "/bin/$shell"
            case $shell in
            bash) file=$home/.bashrc check='bash -n' written=("$home/.bashrc" "$home/.profile") ;;
            zsh) file=$home/.zshrc check='zsh -n' written=("$home/.zshrc") ;;
            dash) file=$home/.profile check='dash -n' written=("$home/.profile") ;;
            ksh93) file=$home/.kshrc check='ksh93 -n' written=("$file") ;;
            mksh) file=$home/.mkshrc check='mksh -n' written=("$file") ;;
            tcsh) file=$home/.tcshrc check='tcsh -n' written=("$file") ;;
            csh) file=$home/.cshrc check='csh -n' written=("$file") ;;
            fish)
                file=$config/fish/config.fish check='fish --no-execute'
                written=("$file" "$config/fish/conf.d/nivex.fish")
                ;;
            esac
            mkdir -p "$(dirname "$file")"
            [ "$ending" = none ] || printf '%s' "${ending#empty}" >"$file"
            chown -R "$user:$user" "$home"
            read_before=$(reads "$file")
            before=$(snapshot "$home")
            local parsed=()
            for name in "${written[@]}"; do
                [ -e "$name" ] && ! $check "$name" >/dev/null 2>&1 || parsed+=("$name")
            done
            expect_status 0 setup
            for name in "${parsed[@]}"; do
                [ -e "$name" ] || [ "$name" = "$file" ] || fail "$shell: no $name"
                [ -e "$name" ] || continue
                $check "$name" || fail "$shell, ending ${ending@Q}: $check $name fails: $(cat -A "$name")"
            done
            [ "$ending" != none ] || read_before=$'done\nstatus 0'
            # A backslash that ends a file escapes nothing in bash and dash; once
            # its line ends, it continues it, and the shell reads on to the end.
            [ "$read_before" != $'hi\\\ndone\nstatus 0' ] || read_before=$'hi\ndone\nstatus 0'
            [ "$(reads "$file")" = "$read_before" ] ||
                fail "$shell, ending ${ending@Q}: $file reads as: $(reads "$file")"
            [ "$shell" != bash ] || [ "$(reads "$home/.profile")" = $'done\nstatus 0' ] ||
                fail "~/.profile reads as: $(reads "$home/.profile")"
            expect_status 0 setup --remove
            # Left behind are only the empty folders that held what it made.
            for name in .local/share .local .config/nivex .config/fish/conf.d .config/fish .config; do
                if [ -d "$home/$name" ] && [[ $before != *"./$name d"* ]]; then rmdir "$home/$name"; fi
            done
            [ "$(snapshot "$home")" = "$before" ] ||
                fail "$shell, ending ${ending@Q}: --remove left: $(diff <(echo "$before") <(snapshot "$home"))"
        done
    done
}

# Begin lines of setup's blocks, and the headers of an earlier setup's.
blocks_in() { grep -cE '^# (>>> NIVEX greeting added by nivex-setup|NIVEX greeting, added by nivex-setup)' "$1" || true; }

# The file `$1` with its block edited as a user might; written in place, so
# that it stays the user's.
edit_block() { # edit file
    local begin='^# >>> NIVEX greeting added by nivex-setup' end='^# <<< end of the NIVEX greeting'
    case $1 in
    none) cat "$2" ;;
    trailing-blank) sed "/$end/s/\$/ /" "$2" ;;
    crlf) sed 's/$/\r/' "$2" ;;
    moved) sed -n "/$begin/,/$end/p" "$2" && sed "/$begin/,/$end/d" "$2" ;;
    inner-edited) sed 's/^unalias nivex 2>\/dev\/null || :$/unalias nivex 2>\/dev\/null || true/' "$2" ;;
    inserted) sed "/$begin/a alias ll='ls -l'" "$2" ;;
    no-begin) sed "/$begin/d" "$2" ;;
    no-end) sed "/$end/d" "$2" ;;
    esac >"$work/edit"
    cat "$work/edit" >"$2"
}

# Setup finds its block again however it was edited, in the file or in the
# block, and puts its own in its place, never a second; --remove takes out
# setup's lines and keeps the user's, naming those it found inside. A line
# of the user's that ends as an earlier setup's line did is never taken for
# one. Wanted texts are made of pieces: O the user's file, C the same with
# CR LF line ends, B setup's block, F the line found inside.
finds_its_block_again() {
    local case edit after_setup after_remove foreign rc
    local own_line='export PATH=$HOME/.local/bin:$PATH # nivex-setup'
    for case in 'none|OB|O|' 'trailing-blank|OB|O|' 'crlf|CB|C|' 'moved|BO|O|' \
        'inner-edited|OBF|OF|unalias nivex 2>/dev/null || true' "inserted|OBF|OF|alias ll='ls -l'" \
        'no-begin|OB|O|' 'no-end|OB|O|'; do
        IFS='|' read -r edit after_setup after_remove foreign <<<"$case"
        new_user /bin/bash
        rc=$home/.bashrc
        printf '%s\n' 'if [ -f "$HOME/.bashrc" ]; then . "$HOME/.bashrc"; fi' >"$home/.profile"
        printf '# mine\n%s\nx=1\n' "$own_line" >"$rc"
        chown -R "$user:$user" "$home"
        cp "$rc" "$work/O"
        sed 's/$/\r/' "$work/O" >"$work/C"
        printf '%s\n' "$foreign" | grep . >"$work/F" || true
        expect_status 0 setup
        cmp -s <(head -n 3 "$rc") "$work/O" || fail "the first setup changed the user's lines: $(cat -A "$rc")"
        tail -n +4 "$rc" >"$work/B"
        edit_block "$edit" "$rc"
        cp "$rc" "$work/edited"
        expect_status 0 setup
        [ "$(blocks_in "$rc")" = 1 ] || fail "$edit: $(blocks_in "$rc") blocks: $(cat -A "$rc")"
        cmp -s "$rc" <(cd "$work" && cat $(grep -o . <<<"$after_setup")) ||
            fail "$edit: setup left: $(cat -A "$rc")"
        [ -z "$foreign" ] ||
            said "moves a line of yours from inside the greeting's block in $rc to just after it: $foreign"
        bash -n "$rc" || fail "$edit: bash -n fails"
        expect_status 0 setup
        said "keeps the greeting line in $rc"
        # --remove on the edited file.
        cat "$work/edited" >"$rc"
        expect_status 0 setup --remove
        said "removes the greeting line from $rc"
        cmp -s "$rc" <(cd "$work" && cat $(grep -o . <<<"$after_remove")) ||
            fail "$edit: --remove left: $(cat -A "$rc")"
        [ -z "$foreign" ] || said "keeps a line of yours from inside the greeting's block in $rc: $foreign"
    done
}

# The shell script that nivex-setup was before it became a program of its
# own, from the project's history, configured as its build did and put
# beside the new one in the prefix; skips the case where there is no history.
old_setup=$prefix/bin/old-nivex-setup
install_old_setup() {
    git -c safe.directory="$source" -C "$source" show 10d66ef:tools/setup/nivex-setup.in \
        >"$work/old-setup.in" 2>"$work/git.err" || {
        echo "the old nivex-setup is not in this tree's history: $(cat "$work/git.err")" >&2
        exit 77
    }
    sed -e 's/@PROJECT_VERSION@/0.0/' \
        -e "s|@NIVEX_SETUP_DATA_FROM_BIN@|$(realpath -m --relative-to="$prefix/bin" "$prefix/share/nivex")|" \
        "$work/old-setup.in" >"$old_setup"
    chmod 0755 "$old_setup"
}

# Whether a file is as it was before: the same bytes, or none when it was none.
is_as_before() { # file
    local before=$work/${1##*/}.before
    if [ "$(cat "$before")" = none ]; then [ ! -e "$1" ]; else cmp -s "$1" "$before"; fi
}

# Blocks that the old script wrote, at the end of a file with a line end or
# without, or in a file of their own, even with a blank after the marked line
# or CR LF line ends: setup puts its own in their place with the same lead,
# or moves them to another data directory, and --remove, after either or
# instead, gives every file back byte for byte.
takes_over_the_old_scripts_blocks() {
    install_old_setup
    local case shell text edit lead way file files i
    local -A old_headers=(
        [plain]='# NIVEX greeting, added by nivex-setup (nivex-setup --remove takes it out):'
        [line-end]='# NIVEX greeting, added by nivex-setup after ending the line above (nivex-setup --remove takes both out):'
        [new-file]='# NIVEX greeting, added by nivex-setup in a new file (nivex-setup --remove takes it out):')
    local -A begins=(
        [plain]='# >>> NIVEX greeting added by nivex-setup: do not edit up to its end line; nivex-setup --remove takes it out'
        [line-end]='# >>> NIVEX greeting added by nivex-setup after ending the line above: do not edit up to its end line; nivex-setup --remove takes both out'
        [new-file]='# >>> NIVEX greeting added by nivex-setup in a new file: do not edit up to its end line; nivex-setup --remove takes it out')
    for case in 'dash|none|none|new-file' 'dash|x=1\n|none|plain' 'dash|x=1|none|line-end' \
        'dash|x=1\n|trailing-blank|plain' 'dash|x=1\n|crlf|plain' 'bash|x=1\n|none|plain new-file'; do
        IFS='|' read -r shell text edit lead <<<"$case"
        local leads
        read -ra leads <<<"$lead"
        for way in setup remove move; do
            new_user "/bin/$shell"
            # The files it writes, each with the text the user had in it, or none.
            files=("$home/.profile")
            [ "$shell" != bash ] || files=("$home/.bashrc" "$home/.profile")
            echo none >"$work/${files[-1]##*/}.before"
            if [ "$text" != none ]; then
                printf "$text" >"${files[0]}"
                printf "$text" | if [ "$edit" = crlf ]; then sed 's/$/\r/'; else cat; fi >"$work/${files[0]##*/}.before"
            fi
            chown -R "$user:$user" "$home"
            expect_status 0 as_user "$user" "$old_setup"
            for i in "${!files[@]}"; do
                file=${files[i]}
                grep -qxF "${old_headers[${leads[i]}]}" "$file" || fail "the old script wrote: $(cat "$file")"
                case $edit in
                trailing-blank) sed 's/ # nivex-setup$/& /' "$file" ;;
                crlf) sed 's/$/\r/' "$file" ;;
                none) cat "$file" ;;
                esac >"$work/edit"
                cat "$work/edit" >"$file"
            done
            if [ "$way" != remove ]; then
                local dir=$data
                [ "$way" = setup ] || dir=$home/dates
                expect_status 0 setup $([ "$way" = setup ] || echo "$dir")
                for i in "${!files[@]}"; do
                    file=${files[i]}
                    if [ "$way" = setup ]; then
                        said "updates the greeting line in $file"
                    else
                        said "moves the greeting line in $file from $data to $dir"
                    fi
                    [ "$(blocks_in "$file")" = 1 ] && grep -qxF "${begins[${leads[i]}]}" "$file" ||
                        fail "$case, $way: $(cat -A "$file")"
                    ! grep -q ' # nivex-setup *.\?$' "$file" || fail "$case, $way: the old line is left"
                    grep -qF "nivex '$dir' " "$file" || fail "$case, $way: the block names another directory"
                    $shell -n "$file" || fail "$case, $way: $shell -n fails"
                done
            fi
            expect_status 0 setup --remove
            for file in "${files[@]}"; do
                is_as_before "$file" || fail "$case, $way: --remove left $file as: $(cat -A "$file")"
            done
        done
    done
}

# The start-up files that Debian, Ubuntu and Fedora give a new user, whose
# returns stand inside a case or behind a test: setup takes them, an
# interactive shell has the function, and --remove gives them back byte for
# byte. Debian's own are read where the machine has them.
takes_the_skeleton_files() {
    local case name file fixtures
    fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
    for case in "/etc/skel/.bashrc:.bashrc /etc/skel/.profile:.profile" \
        "$fixtures/interactive-case.bashrc:.bashrc $fixtures/home-first.profile:.profile" \
        "$fixtures/prompt-test.bashrc:.bashrc $fixtures/home-first.profile:.profile" \
        "$fixtures/system-first.bashrc:.bashrc $fixtures/system-first.bash_profile:.bash_profile"; do
        if [ ! -f "${case%%:*}" ]; then
            echo "no ${case%%:*} on this machine, so that case is left out" >&2
            continue
        fi
        new_user /bin/bash
        for file in $case; do cp "${file%%:*}" "$home/${file#*:}"; done
        chown -R "$user:$user" "$home"
        expect_status 0 setup
        said "adds the greeting line to $home/.bashrc"
        for file in $case; do
            name=${file#*:}
            [ "$name" = .bashrc ] || cmp -s "${file%%:*}" "$home/$name" ||
                fail "$name, which reads ~/.bashrc, changed"
        done
        [ "$(blocks_in "$home/.bashrc")" = 1 ] || fail "${case%%:*}: no block"
        as_user "$user" bash -i -c 'cd / && nivex NOPAUSE 0101' >"$work/run" 2>/dev/null ||
            fail "${case%%:*}: the function fails: $(cat "$work/run")"
        grep -q '^NIVEX/PC ' "$work/run" || fail "${case%%:*}: no report: $(cat "$work/run")"
        expect_status 0 setup --remove
        for file in $case; do
            cmp -s "${file%%:*}" "$home/${file#*:}" || fail "${file#*:} is not as it was"
        done
    done
}

# What reading a start-up file in a shell that is not interactive prints,
# and its status. (csh -f reads no start-up file of its own.)
reads() {
    local status=0
    if [ "$shell" = fish ]; then
        as_user "$user" fish -c 'echo done' 2>&1 || status=$?
    elif [[ $shell == *csh ]] && [ -e "$1" ]; then
        as_user "$user" "$shell" -f -c "source '$1'; echo done" 2>&1 || status=$?
    elif [ -e "$1" ]; then
        as_user "$user" "$shell" -c ". '$1'; echo done" 2>&1 || status=$?
    fi
    echo "status $status"
}

# --remove keeps a personal file that holds the user's own dates, and says
# where it is, and what else of the user's is in the data directory; the
# lock of the tools that write there goes with the rest.
remove_keeps_the_users_dates() {
    new_user /bin/bash
    expect_status 0 setup
    as_user "$user" touch "$data/.nivex.lock"
    expect_status 0 setup --remove
    said "removes the lock file $data/.nivex.lock"
    [ ! -e "$data" ] || fail "the data directory is left: $(ls -A "$data")"
    expect_status 0 setup
    printf 'R1224     Buy presents.\n' >>"$data/NIVEX.OWN"
    expect_status 0 setup --remove
    said "keeps the personal file $data/NIVEX.OWN: it holds dates of your own"
    said "keeps the data directory $data: files of yours are left in it"
    [ "$(ls -A "$data")" = NIVEX.OWN ] || fail "left in the data directory: $(ls -A "$data")"
    [ "$(line_count "$home/.bashrc")" = 0 ] || fail "a line is left"
}

# --remove takes what setup made and only that, row by row: what the user
# made of a thing setup makes, and the older forms of setup's own things.
remove_takes_only_its_own() {
    local row how want path
    for row in 'stamp written to|keeps|.local/share/nivex/NIVEX.EXE' \
        'link to an old install|removes|.local/share/nivex/NIVEX.JAN' \
        'link to another file|keeps|.local/share/nivex/NIVEX.FEB' \
        'personal file as the example|removes|.local/share/nivex/NIVEX.OWN' \
        'personal file edited|keeps|.local/share/nivex/NIVEX.OWN' \
        'block in ~/.bash_login|removes|.bash_login' \
        'guide replaced by a file|keeps|.local/share/nivex/NIVEX.DOC'; do
        IFS='|' read -r how want path <<<"$row"
        new_user /bin/bash
        expect_status 0 setup
        case $how in
        'stamp written to') printf 'x' >"$data/NIVEX.EXE" ;;
        'link to an old install') ln -sfn "$work/old-prefix/share/nivex/NIVEX.JAN" "$data/NIVEX.JAN" ;;
        'link to another file') printf 'mine\n' >"$home/feb" && ln -sfn "$home/feb" "$data/NIVEX.FEB" ;;
        'personal file as the example') cp "$prefix/share/nivex/example/NIVEX.OWN" "$data/NIVEX.OWN" ;;
        'personal file edited') printf 'R0101     mine\n' >>"$data/NIVEX.OWN" ;;
        'block in ~/.bash_login') cp "$home/.bashrc" "$home/.bash_login" ;;
        'guide replaced by a file') rm "$data/NIVEX.DOC" && printf 'my notes\n' >"$data/NIVEX.DOC" ;;
        esac
        chown -hR "$user:$user" "$home"
        expect_status 0 setup --remove
        if [ "$want" = keeps ]; then
            [ -e "$home/$path" ] || [ -L "$home/$path" ] || fail "$how: --remove took $path"
        else
            [ ! -e "$home/$path" ] && [ ! -L "$home/$path" ] || fail "$how: --remove left $path"
        fi
        [ "$path" != .bash_login ] || [ "$(line_count "$home/.bash_login")" = 0 ] ||
            fail "$how: a block is left"
    done
}

# A setup to another directory moves the line and the note of where the data
# directory is; the shell function then reads the new one.
moves_the_line_to_a_new_directory() {
    local shell other
    for shell in bash fish; do
        new_user "/bin/$shell"
        other=$home/dates
        expect_status 0 setup
        expect_status 0 setup "$other"
        if [ "$shell" = bash ]; then
            said "moves the greeting line in $home/.bashrc from $data to $other"
            [ "$(line_count "$home/.bashrc")" = 1 ] || fail "not one line in ~/.bashrc"
            grep -qF "nivex '$other' '" "$home/.bashrc" || fail "the line names another: $(cat "$home/.bashrc")"
        else
            said "moves the greeting in $config/fish/conf.d/nivex.fish from $data to $other"
            grep -qF "'$other'" "$config/fish/conf.d/nivex.fish" || fail "the fish file names another"
        fi
        [ "$(cat "$config/nivex/data-dir")" = "$other" ] || fail "the data directory's name is not updated"
        printf 'x\nR0101     only here\n' >"$other/NIVEX.OWN"
        if [ "$shell" = bash ]; then
            as_user "$user" bash -c '. "$HOME/.bashrc"; cd / && nivex NOPAUSE 0101' >"$work/run"
        else
            as_user "$user" fish -c 'cd /; and nivex NOPAUSE 0101' >"$work/run"
        fi || fail "$shell: nivex failed: $(cat "$work/run")"
        grep -q 'only here' "$work/run" || fail "$shell: nivex does not read the new directory"
    done
}

# Whether the shell function's report of 15 June shows a line.
june_shows() { # text
    as_user "$user" bash -c '. "$HOME/.bashrc"; cd / && nivex NOPAUSE 0615' >"$work/run" ||
        fail "nivex failed: $(cat "$work/run")"
    grep -qF -- "$1" "$work/run" || fail "the report does not show $1: $(cat "$work/run")"
}

# The user's dates follow the greeting: a setup to another directory moves
# the personal file there, across file systems too, and takes its links and
# stamp out of the old one, and the directory itself where setup made it; a
# plain run later keeps the new one. Where both hold dates of the user's,
# both stay, and setup says which nivex reads. --remove cleans every
# directory that setup made or used, and its notes, and keeps the user's files.
dates_follow_the_greeting() {
    new_user /bin/bash
    local dates=$home/dates mine=$home/mine third=$home/third other
    expect_status 0 setup
    expect_status 0 as_user "$user" "$prefix/bin/nivex-add" --birthday 0615 Sam
    cp "$data/NIVEX.OWN" "$work/own"
    expect_status 0 setup "$dates"
    said "moves your personal file $data/NIVEX.OWN to $dates/NIVEX.OWN"
    said "removes the data directory $data"
    cmp -s "$dates/NIVEX.OWN" "$work/own" || fail "the personal file changed on its way"
    [ ! -e "$data" ] || fail "the old directory is left: $(ls -A "$data")"
    june_shows Sam
    expect_status 0 setup
    ! grep -v '^keeps ' "$work/out" || fail "a plain run changed something"
    [ ! -e "$data" ] && [ "$(cat "$config/nivex/data-dir")" = "$dates" ] ||
        fail "a plain run went back to the default directory"
    # To another file system and back, by a copy.
    other=$(mktemp -d /dev/shm/nivex-setup-XXXXXX)
    elsewhere=$other
    chown "$user:$user" "$other"
    if [ "$(stat -c %d "$other")" != "$(stat -c %d "$home")" ]; then
        expect_status 0 setup "$other/dates"
        said "moves your personal file $dates/NIVEX.OWN to $other/dates/NIVEX.OWN"
        cmp -s "$other/dates/NIVEX.OWN" "$work/own" && [ ! -e "$dates" ] || fail "not moved across"
        june_shows Sam
        expect_status 0 setup "$dates"
        cmp -s "$dates/NIVEX.OWN" "$work/own" && [ ! -e "$other/dates" ] || fail "not moved back"
    else
        echo "/dev/shm is on the home's file system, so no move across is tried" >&2
    fi
    rm -rf "$other"
    # Dates of the user's in both: both stay, and what setup made in the old goes.
    mkdir "$mine"
    printf 'Mine\nR0615     Mine too.\n' >"$mine/NIVEX.OWN"
    cp "$mine/NIVEX.OWN" "$work/mine"
    chown -R "$user:$user" "$mine"
    expect_status 0 setup "$mine"
    said "keeps your personal file $mine/NIVEX.OWN, which nivex now reads; your other one, $dates/NIVEX.OWN, stays where it is"
    said "keeps the data directory $dates: files of yours are left in it"
    cmp -s "$dates/NIVEX.OWN" "$work/own" && cmp -s "$mine/NIVEX.OWN" "$work/mine" ||
        fail "a personal file changed"
    [ "$(ls -A "$dates")" = NIVEX.OWN ] || fail "left in the old directory: $(ls -A "$dates")"
    june_shows 'Mine too.'
    # From a directory of the user's own: it stays, empty.
    expect_status 0 setup "$third"
    said "moves your personal file $mine/NIVEX.OWN to $third/NIVEX.OWN"
    [ -d "$mine" ] && [ -z "$(ls -A "$mine")" ] || fail "the user's directory: $(ls -A "$mine" 2>&1)"
    june_shows 'Mine too.'
    expect_status 0 setup --remove
    said "removes $config/nivex/data-dir"
    said "removes $config/nivex/made"
    [ "$(ls -A "$dates")" = NIVEX.OWN ] && [ "$(ls -A "$third")" = NIVEX.OWN ] ||
        fail "--remove left: $(ls -A "$dates" "$third")"
    [ ! -e "$config/nivex" ] || fail "notes are left: $(ls -A "$config/nivex")"
    cmp -s "$dates/NIVEX.OWN" "$work/own" && cmp -s "$third/NIVEX.OWN" "$work/mine" ||
        fail "--remove changed a personal file"
}

# --own-only makes twelve month files that hold a title line only, which the
# checker passes and the report never shows; runs with and without it switch
# between them and the links, and keep a month file the user changed.
own_only_month_files() {
    new_user /bin/bash
    expect_status 0 setup --own-only
    for month in "${months[@]}"; do
        [ -f "$data/NIVEX.$month" ] && [ ! -L "$data/NIVEX.$month" ] || fail "NIVEX.$month is no file"
        [ "$(wc -l <"$data/NIVEX.$month")" = 1 ] || fail "NIVEX.$month is more than a title line"
    done
    "$build/tools/nivex-check" "${months[@]/#/$data/NIVEX.}" >"$work/check" 2>&1 || fail "nivex-check: $(cat "$work/check")"
    [ ! -s "$work/check" ] || fail "nivex-check says: $(cat "$work/check")"
    as_user "$user" bash -c 'cd / && . "$HOME/.bashrc" && nivex NOPAUSE 0615' >"$work/run" ||
        fail "nivex fails: $(cat "$work/run")"
    [ "$(sed -n '5,$p' "$work/run" | tr -d '\r')" = 'Nothing has ever happened today...' ] ||
        fail "the report shows more than nothing: $(cat "$work/run")"
    printf 'R0615     mine\n' >>"$data/NIVEX.JUN"
    expect_status 0 setup
    said "links $data/NIVEX.JAN to $prefix/share/nivex/NIVEX.JAN"
    said "keeps the month file $data/NIVEX.JUN"
    [ -L "$data/NIVEX.JAN" ] && [ ! -L "$data/NIVEX.JUN" ] || fail "not switched to the links"
    expect_status 0 setup --own-only
    said "replaces the link $data/NIVEX.JAN with a month file of your own"
    [ ! -L "$data/NIVEX.JAN" ] && grep -q mine "$data/NIVEX.JUN" || fail "not switched back"
    expect_status 0 setup --remove
    [ "$(ls -A "$data")" = NIVEX.JUN ] || fail "left in the data directory: $(ls -A "$data")"
}

# The starter personal file passes the checker without a word and shows on
# no day.
starter_never_shows() {
    "$build/tools/nivex-check" "$source/examples/starter.own" >"$work/check" 2>&1 ||
        fail "nivex-check: $(cat "$work/check")"
    [ ! -s "$work/check" ] || fail "nivex-check says: $(cat "$work/check")"
    mkdir "$work/d"
    cp "$source/examples/starter.own" "$work/d/NIVEX.OWN"
    for month in "${months[@]}"; do printf 'title\n' >"$work/d/NIVEX.$month"; done
    for day in 0101 0412 0615 0620 0701 0714 1231; do
        (cd "$work/d" && "$build/nivex" NOPAUSE "$day" </dev/null) >"$work/run" || fail "$day: the run failed"
        [ "$(sed -n '5,$p' "$work/run" | tr -d '\r')" = 'Nothing has ever happened today...' ] ||
            fail "$day: the starter shows: $(cat "$work/run")"
    done
}

# nivex-add, after a setup to the default directory or to another, writes
# where the shell function reads: the next report shows the line.
add_writes_where_the_greeting_reads() {
    local dir
    for dir in '' "/dates of mine"; do
        new_user /bin/bash
        expect_status 0 setup ${dir:+"$home$dir"}
        expect_status 0 as_user "$user" "$prefix/bin/nivex-add" 1224 Buy presents
        as_user "$user" bash -c '. "$HOME/.bashrc"; cd / && nivex NOPAUSE 1224' >"$work/run" ||
            fail "nivex failed: $(cat "$work/run")"
        grep -qx '   Buy presents' "$work/run" || fail "${dir:-the default}: no line: $(cat "$work/run")"
    done
}

# Temporary files of setup's, the old script's and the writer's, and a second
# hard link, under a directory.
leftovers_in() {
    find "$1" \( -name '*.nivex-setup.*' -o -name '.*.nivex-new' -o -name '*.nivex-link' \
        -o -type f -links +1 \) -print
}

# What a stopped run left, of setup's own or of the old script's, goes at the
# next run, a setup or a removal: beside the start-up files, in the data
# directory (a second hard link of the personal file, which nivex-add then
# refuses, among them) and beside the notes. nivex-add works again after.
cleans_what_a_stopped_run_left() {
    local next name kind path
    for next in setup --remove; do
        local run=(setup)
        [ "$next" = setup ] || run+=("$next")
        new_user /bin/bash
        expect_status 0 setup
        for name in 'file .bashrc.nivex-setup.AbC123' 'file ..bashrc.nivex-new' 'file ..profile.nivex-new' \
            'link .local/share/nivex/.nivex-setup.Qw3rTy' 'symlink .local/share/nivex/.nivex-setup.JUN.4242' \
            'symlink .local/share/nivex/NIVEX.JAN.nivex-link' 'file .local/share/nivex/.NIVEX.OWN.nivex-new' \
            'file .config/nivex/.nivex-setup.Zx9Yw8' 'file .config/nivex/.data-dir.nivex-new' \
            'file .config/nivex/.made.nivex-new' 'file .config/fish/conf.d/.nivex.fish.nivex-new'; do
            read -r kind path <<<"$name"
            path=$home/$path
            mkdir -p "$(dirname "$path")"
            case $kind in
            file) printf 'half\n' >"$path" ;;
            link) ln "$data/NIVEX.OWN" "$path" ;;
            symlink) ln -s "$prefix/share/nivex/NIVEX.JAN" "$path" ;;
            esac
        done
        chown -hR "$user:$user" "$home"
        expect_status 1 as_user "$user" "$prefix/bin/nivex-add" 0101 Too soon
        grep -qF 'hard links' "$work/err" || fail "nivex-add took a second link: $(cat "$work/err")"
        expect_status 0 "${run[@]}"
        for path in $(leftovers_in "$home" | sort); do
            fail "$next left $path"
        done
        grep -qxF "removes $home/.bashrc.nivex-setup.AbC123, left behind by a run that was stopped" "$work/out" ||
            fail "$next did not say what it removed: $(cat "$work/out")"
        [ "$next" != setup ] || expect_status 0 as_user "$user" "$prefix/bin/nivex-add" 0101 New year
    done
}

# Every entry under a directory but the folders, one a line: its name, then
# its kind, mode and link, and a file's checksum.
entries() {
    local -A sums=()
    local sum path rest
    while read -r sum path; do sums[$path]=$sum; done < <(cd "$1" && find . -type f -exec sha256sum {} +)
    (cd "$1" && find . ! -type d -printf '%p\t%y %m %l\n') | while IFS=$'\t' read -r path rest; do
        printf '%s\t%s %s\n' "$path" "$rest" "${sums[$path]-}"
    done | sort
}

is_temporary() {
    case ${1##*/} in *.nivex-setup.* | .*.nivex-new | *.nivex-link) return 0 ;; esac
    return 1
}

# Every entry of the home, temporaries aside, as it is in one of two states
# that `entries` gave, or absent where one of them lacks it.
old_or_new() { # what old new
    local path rest
    local -A old=() new=() seen=()
    while IFS=$'\t' read -r path rest; do old[$path]=$rest; done <"$2"
    while IFS=$'\t' read -r path rest; do new[$path]=$rest; done <"$3"
    while IFS=$'\t' read -r path rest; do
        is_temporary "$path" && continue
        seen[$path]=1
        [ "${old[$path]-}" = "$rest" ] || [ "${new[$path]-}" = "$rest" ] ||
            fail "$1: $path is neither old nor new: $rest (old: ${old[$path]-none}, new: ${new[$path]-none})"
    done < <(entries "$home")
    for path in "${!old[@]}"; do
        [ -z "${new[$path]-}" ] || [ -n "${seen[$path]-}" ] || fail "$1: $path is gone"
    done
}

# How long a whole run of the command as the user takes, in tenths of a
# millisecond: the span over which the kills below fall (no time is judged).
span_of() { # command...
    local start=${EPOCHREALTIME/./} end
    as_user "$user" "$@" >/dev/null 2>&1 || fail "$*: failed"
    end=${EPOCHREALTIME/./}
    echo $(((end - start) / 100 + 1))
}

# The command started as the user and killed with SIGKILL after a random
# delay of up to SPAN tenths of a millisecond, wherever it happens to be.
killed() { # span command...
    local environment pid delay=$((RANDOM % $1))
    shift
    mapfile -t environment < <(login_environment "$user")
    setpriv --reuid="$user" --regid="$user" --clear-groups env -i "${environment[@]}" "$@" \
        </dev/null >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%04d' $((delay / 10000)) $((delay % 10000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# No temporary and no second hard link left in the home.
nothing_left() { # after
    local left
    left=$(leftovers_in "$home")
    [ -z "$left" ] || fail "$1 left: $left"
}

# SIGKILL at random moments of 50 setups and 50 removals, each followed by a
# whole run of the same: after the kill every file is as before or after, and
# after the next run the home is as that run leaves it, with no temporary.
killed_setups_leave_old_or_new() {
    new_user /bin/bash
    printf '# mine\n' >"$home/.bashrc"
    chown "$user:$user" "$home/.bashrc"
    expect_status 0 setup
    expect_status 0 setup --remove
    local removed set_up i setup_span remove_span
    removed=$(snapshot "$home")
    entries "$home" >"$work/removed"
    setup_span=$(span_of "$setup_program")
    set_up=$(snapshot "$home")
    entries "$home" >"$work/set-up"
    remove_span=$(span_of "$setup_program" --remove)
    for ((i = 1; i <= 50; i++)); do
        killed "$setup_span" "$setup_program"
        old_or_new "setup killed ($i)" "$work/removed" "$work/set-up"
        expect_status 0 setup
        nothing_left "a setup after a killed one ($i)"
        [ "$(snapshot "$home")" = "$set_up" ] ||
            fail "a setup after a killed one ($i): $(diff <(echo "$set_up") <(snapshot "$home"))"
        killed "$remove_span" "$setup_program" --remove
        old_or_new "--remove killed ($i)" "$work/set-up" "$work/removed"
        expect_status 0 setup --remove
        nothing_left "a removal after a killed one ($i)"
        [ "$(snapshot "$home")" = "$removed" ] ||
            fail "a removal after a killed one ($i): $(diff <(echo "$removed") <(snapshot "$home"))"
    done
}

# SIGKILL at random moments of 50 runs of nivex-add: the personal file holds
# its old text or the new one, the one a whole run writes into a copy, and
# the next run adds its line, leaving no temporary.
killed_adds_leave_old_or_new() {
    new_user /bin/bash
    expect_status 0 setup
    local own=$data/NIVEX.OWN i span
    span=$(span_of "$prefix/bin/nivex-add" 0101 Measured)
    for ((i = 1; i <= 50; i++)); do
        cp "$own" "$work/old"
        cp "$own" "$work/new"
        "$prefix/bin/nivex-add" -f "$work/new" 0101 "Killed $i" >/dev/null
        killed "$span" "$prefix/bin/nivex-add" 0101 "Killed $i"
        cmp -s "$own" "$work/old" || cmp -s "$own" "$work/new" ||
            fail "after a killed nivex-add ($i) the personal file is: $(diff "$work/old" "$own")"
        expect_status 0 as_user "$user" "$prefix/bin/nivex-add" 0102 "After $i"
        nothing_left "nivex-add after a killed one ($i)"
        grep -qF "After $i" "$own" || fail "the run after a killed one ($i) added nothing"
    done
}

# Two setups at once write one line: a second waits for the first.
one_setup_at_a_time() {
    local before waiting
    new_user /bin/bash
    before=$(snapshot "$home")
    exec 8<"$home"
    flock 8
    setup >"$work/waited" 2>&1 8<&- &
    waiting=$!
    # It says so once it waits for the lock.
    local tries=600
    until grep -q 'waits for another nivex-setup' "$work/waited"; do
        ((--tries > 0)) || fail "the setup never waited: $(cat "$work/waited")"
        sleep 0.05
    done
    [ "$(snapshot "$home")" = "$before" ] || fail "it wrote while another held the lock"
    exec 8<&-
    wait "$waiting" || fail "the waiting setup failed: $(cat "$work/waited")"
    local runs=()
    for i in 1 2 3 4; do setup >/dev/null 2>&1 & runs+=($!); done
    for run in "${runs[@]}"; do wait "$run" || fail "a setup at once failed"; done
    [ "$(line_count "$home/.bashrc")" = 1 ] || fail "$(line_count "$home/.bashrc") lines in ~/.bashrc"
    [ "$(line_count "$home/.profile")" = 1 ] || fail "$(line_count "$home/.profile") lines in ~/.profile"
}

case $case_name in
SetsUpAnEmptyHome) sets_up_an_empty_home ;;
SecondRunChangesNothing) second_run_changes_nothing ;;
KeepsTheUsersFiles) keeps_the_users_files ;;
ChoosesTheStartupFiles) chooses_the_startup_files ;;
ReadsWhereTheShellReads) reads_where_the_shell_reads ;;
DryRunChangesNothing) dry_run_changes_nothing ;;
LineRunsTheProgramInTheDataDirectory) line_runs_the_program_in_the_data_directory ;;
WritesThroughALinkInTheHome) writes_through_a_link_in_the_home ;;
StopsOnAFailure) stops_on_a_failure ;;
RefusesWithNoChange) refuses_with_no_change ;;
KeepsTheStartupFilesWhole) keeps_the_startup_files_whole ;;
FindsItsBlockAgain) finds_its_block_again ;;
TakesTheSkeletonFiles) takes_the_skeleton_files ;;
TakesOverTheOldScriptsBlocks) takes_over_the_old_scripts_blocks ;;
RemoveKeepsTheUsersDates) remove_keeps_the_users_dates ;;
RemoveTakesOnlyItsOwn) remove_takes_only_its_own ;;
MovesTheLineToANewDirectory) moves_the_line_to_a_new_directory ;;
DatesFollowTheGreeting) dates_follow_the_greeting ;;
OwnOnlyMonthFiles) own_only_month_files ;;
StarterNeverShows) starter_never_shows ;;
OneSetupAtATime) one_setup_at_a_time ;;
CleansWhatAStoppedRunLeft) cleans_what_a_stopped_run_left ;;
KilledSetupsLeaveOldOrNew) killed_setups_leave_old_or_new ;;
KilledAddsLeaveOldOrNew) killed_adds_leave_old_or_new ;;
AddWritesWhereTheGreetingReads) add_writes_where_the_greeting_reads ;;
*) fail "no such case" ;;
esac
