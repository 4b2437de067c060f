#!/usr/bin/env bash
# Logins of a real user whose login shell is SHELL and whose home directory
# is 60 characters long, after an install with `--prefix ~/.local` and
# nivex-setup: a login shell of that user in a tmux pane, with the real clock and the
# installed (static) program. The stamp is moved to yesterday with touch, not
# with a fake clock.
# Usage: login_test.sh SHELL CMAKE BUILD_DIR
set -euo pipefail
shell_name=$1 cmake=$2 build=$3

skip() { echo "$*" >&2; exit 77; }
[ "$(id -u)" = 0 ] || skip "the login tests make a user and need root"
command -v tmux >/dev/null || skip "tmux is not installed"
shell_path=$(command -v "$shell_name") || skip "$shell_name is not installed"

work=$(mktemp -d /tmp/nivex-login-XXXXXX)
home=$work/home
while ((${#home} < 60)); do home+=x; done
home=${home:0:60}
# A shell ended by the server's hangup still saves its history in the home,
# so the directory goes only once the server and the user's processes have.
cleanup() {
    stop_server
    remove_users
    rm -rf "$work"
}
fail() {
    {
        echo "FAIL [$shell_name]: $*"
        echo "--- screen and history ---"
        everything || true
        echo "--- end ---"
    } >&2
    exit 1
}
. "$(dirname "$0")/users.sh"
. "$(dirname "$0")/panes.sh"
trap cleanup EXIT

yesterday() { touch -d "yesterday 12:00" "$data/NIVEX.EXE"; }
stamped_yesterday() { [ "$(date -r "$data/NIVEX.EXE" +%F)" = "$(date -d yesterday +%F)" ]; }

# The user's own start-up files: a line before each prompt, and for bash a
# ~/.profile that reads ~/.bashrc, as Debian's does.
status_word='$?'
make_user user "$shell_path" "$home"
user_environment="HOME=$home USER=nivex LOGNAME=nivex SHELL=$shell_path TERM=screen PATH=/usr/bin:/bin LANG=C"
# As login(1) and su - start them: in the home.
run_as_user="setpriv --reuid=$user --regid=$user --clear-groups env -i -C $home $user_environment"
pane_command="$run_as_user $shell_path -l"
case $shell_name in
bash)
    printf '%s\n' 'if [ -f "$HOME/.bashrc" ]; then . "$HOME/.bashrc"; fi' >"$home/.profile"
    printf '%s\n' "PROMPT_COMMAND=\"echo '$ready'\"" >"$home/.bashrc"
    strict_file=$home/.profile
    ;;
zsh)
    printf '%s\n' "precmd() { echo '$ready'; }" >"$home/.zshrc"
    strict_file=$home/.zshrc
    ;;
dash)
    printf '%s\n' "PS1='$ready"$'\n'"'" >"$home/.profile"
    strict_file=$home/.profile
    ;;
fish)
    mkdir -p "$home/.config/fish"
    # At its first start fish reads every manual page in the background, a
    # process that would outlive the logout, unless its folder is there.
    mkdir -p "$home/.local/share/fish/generated_completions"
    printf '%s\n' 'set -g fish_greeting' "function fish_prompt; echo '$ready'; echo -n '> '; end" \
        >"$home/.config/fish/config.fish"
    strict_file=
    status_word='$status'
    ;;
ksh | mksh)
    # Their interactive shells read the file that ENV names, by default this one.
    rc=$home/.kshrc
    [ "$shell_name" = ksh ] || rc=$home/.mkshrc
    printf '%s\n' "PS1='$ready"$'\n'"'" >"$rc"
    strict_file=$rc
    ;;
tcsh)
    printf '%s\n' "alias precmd 'echo \"$ready\"'" >"$home/.tcshrc"
    strict_file=
    status_word='$status'
    ;;
*) fail "no start-up files for $shell_name" ;;
esac

"$cmake" --install "$build" --prefix "$home/.local" >"$work/install.log"
chown -R "$user:$user" "$home"
data=$home/.local/share/nivex
# The user's own start-up files as they were, for the removal at the end.
startup_files() {
    local name
    for name in .bashrc .bash_profile .bash_login .profile .zshrc .kshrc .mkshrc .tcshrc .cshrc \
        .config/fish/config.fish .config/fish/conf.d/nivex.fish; do
        [ ! -e "$home/$name" ] || sha256sum "$home/$name"
    done
}
startup_files >"$work/startup.before"
as_user "$user" "$home/.local/bin/nivex-setup" >"$work/setup.out" 2>&1 ||
    fail "nivex-setup failed: $(cat "$work/setup.out")"
grep -qxF "keeps the month files in $data: they are installed there" "$work/setup.out" ||
    fail "setup did not leave the installed month files alone: $(cat "$work/setup.out")"
# A zsh user of an install in the home is told where its completions are.
if [ "$shell_name" = zsh ]; then
    grep -qF "fpath+=('$home/.local/share/zsh/site-functions')" "$work/setup.out" ||
        fail "setup did not give the fpath line: $(cat "$work/setup.out")"
fi

# The first login shows the report and stamps; a second says nothing.
login
greeted || fail "the first login shows no report"
grep -qxF 'Happy Birthday to...' "$work/screen" || fail "the first login shows no birthdays"
[ "$(date -r "$data/NIVEX.EXE" +%F)" = "$(date +%F)" ] || fail "the first login did not stamp"
logout "$user"

login
greeted && fail "a second login the same day shows the report"
# Any directory, a bare PATH: the shell function finds the data all the same.
type_line "cd / && nivex NOPAUSE 1224; echo \"status=$status_word\"" 2
grep -qx 'status=0' "$work/screen" || fail "nivex 1224 failed"
(cd "$data" && "$home/.local/bin/nivex" NOPAUSE 1224 </dev/null) | tr -d '\r' | sed -n '4,$p' |
    grep . >"$work/december.want"
[ -s "$work/december.want" ] || fail "the bundled data holds nothing for 24 December"
grep -qE "^Good (morning|afternoon|evening)!  It's .* December 24, $(date +%Y) *$" \
    "$work/screen" || fail "nivex 1224 shows no greeting for December 24"
while IFS= read -r want; do
    grep -qxF -- "$want" "$work/screen" ||
        fail "nivex 1224 lacks the line: $want$(printf '\n%s' '--- kept screen ---'; cat -A "$work/screen")"
done <"$work/december.want"
logout "$user"

# On a new day, a shell that is not a login shell shows the report too (sh
# and dash read no start-up file there).
if [ "$shell_name" != dash ]; then
    login
    greeted && fail "a login the same day shows the report"
    yesterday
    type_line "$shell_name" 2
    greeted || fail "an interactive shell on a new day shows no report"
    type_line exit 3
    logout "$user"
fi

# Commands with a terminal whose input stays open, on a new day: they end at
# once with their own output alone, and the stamp stays as it was; piped
# input reaches the command whole.
login
yesterday
n=0
# (tcsh takes -l only alone.)
login_c=-l
[ "$shell_name" != tcsh ] || login_c=
for command in "$run_as_user $shell_path $login_c -c 'echo hi'" "$run_as_user $shell_path -c 'echo hi'" \
    "printf 'ABCDEFGH\\n' | $run_as_user $shell_path $login_c -c 'cat > piped'"; do
    n=$((n + 1))
    tm new-window -d -t login -n "run$n" "$command; echo \"--- ended \$?\"; exec sleep 600"
    eventually eval 'keep_screen "login:run$n" && grep -q "^--- ended" "$work/screen"' ||
        fail "$command did not end: $(everything "login:run$n")"
    [ "$(grep . "$work/screen")" = "$( ([[ $command == *piped* ]] || echo hi); echo '--- ended 0')" ] ||
        fail "$command shows: $(cat "$work/screen")"
    tm kill-window -t "login:run$n"
    stamped_yesterday || fail "$command stamped the day"
done
[ "$(cat "$home/piped")" = ABCDEFGH ] || fail "the piped input arrived as: $(cat "$home/piped")"
logout "$user"

# A run that fails does not end a shell that has set -e and set -u.
cp "$data/NIVEX.OWN" "$work/own"
printf 'R1301     no such date\n' >>"$data/NIVEX.OWN"
if [ -n "$strict_file" ]; then
    cp -p "$strict_file" "$work/strict"
    { echo 'set -eu'; cat "$work/strict"; } >"$strict_file"
fi
yesterday
login
grep -q '^NIV006: Date should be MMDD not 1301' "$work/screen" || fail "the run did not fail"
type_line "echo \"ali\"\"ve\"" 2
grep -qx alive "$work/screen" || fail "the shell ended with the failing run"
logout "$user"
cp "$work/own" "$data/NIVEX.OWN"
[ -z "$strict_file" ] || cp -p "$work/strict" "$strict_file"

# With the program gone, a login prints nothing of it.
mv "$home/.local/bin/nivex" "$work/nivex"
yesterday
login
[ -z "$(sed "/^$ready *\$/,\$d" "$work/screen" | grep .)" ] ||
    fail "a login without the program printed something"
logout "$user"
mv "$work/nivex" "$home/.local/bin/nivex"

yesterday
login
greeted || fail "a login after yesterday's stamp shows no report: $(cat -A "$work/screen")"
logout "$user"

# After --remove a login on a new day shows nothing of it, and the user's
# start-up files are byte for byte as they were.
as_user "$user" "$home/.local/bin/nivex-setup" --remove >"$work/remove.out" 2>&1 ||
    fail "nivex-setup --remove failed: $(cat "$work/remove.out")"
startup_files >"$work/startup.after"
diff "$work/startup.before" "$work/startup.after" >&2 || fail "--remove left the start-up files changed"
login
greeted && fail "a login after --remove shows the report"
logout "$user"
echo "$shell_name logins in $home: the report at the first, silence at the second, again the next day, none after --remove"
