#!/usr/bin/env bash
# The greeting in a real terminal after nivex-setup, whatever the user's own
# start-up files define: a user of the case's shell, after a system-like
# install into a prefix outside the home, starts a login shell or a terminal
# window (an interactive shell that is no login shell) in a tmux pane. The
# report comes first on the screen with nothing of the user's before it, and
# a report redirected to a file holds the bytes of a direct run.
# Usage: greeting_test.sh CASE CMAKE BUILD_DIR
set -euo pipefail
case_name=$1 cmake=$2 build=$3

skip() { echo "$*" >&2; exit 77; }
[ "$(id -u)" = 0 ] || skip "the greeting tests run as other users and need root"
command -v tmux >/dev/null || skip "tmux is not installed"

# Each case: the login shell; how the pane starts it; the start-up file,
# under the home, that the shell reads there and that setup must write; and
# the user's own lines in it. A word that the user's lines print, or the
# listing of the data directory, must never show.
zshenv=
case $case_name in
BashCdFunction) shell=bash start=login rc=.bashrc mine='cd() { builtin cd "$@" && ls; }' ;;
BashCdAlias) shell=bash start=login rc=.bashrc mine='listing_cd() { builtin cd "$@" && ls; }; alias cd=listing_cd' ;;
BashCdpath) shell=bash start=login rc=.bashrc mine='export CDPATH=.:/tmp:/' ;;
BashNivexAlias) shell=bash start=login rc=.bashrc mine="alias nivex='echo ALIASED'" ;;
BashNivexFunction) shell=bash start=window rc=.bashrc mine='nivex() { echo ALIASED; }' ;;
ZshChpwd) shell=zsh start=login rc=.zshrc mine='chpwd() { ls -A }' ;;
ZshChpwdFunctions) shell=zsh start=login rc=.zshrc mine='listing() { ls -A }; chpwd_functions=(listing)' ;;
ZshCdAlias) shell=zsh start=login rc=.zshrc mine='listing_cd() { builtin cd "$@" && ls -A }; alias cd=listing_cd' ;;
ZshCdpath) shell=zsh start=login rc=.zshrc mine='cdpath=(/tmp /); export CDPATH=.:/tmp:/' ;;
ZshNivexAlias) shell=zsh start=window rc=.zshrc mine="alias nivex='echo ALIASED'" ;;
# zsh reads ~/.zshenv first, and then the other files where ZDOTDIR says.
ZshZdotdir) shell=zsh start=login rc=.zsh/.zshrc mine= zshenv='ZDOTDIR=$HOME/.zsh' ;;
# ksh93 and mksh read the file that ENV names, by default these.
KshWindow) shell=ksh93 start=window rc=.kshrc mine= ;;
MkshWindow) shell=mksh start=window rc=.mkshrc mine= ;;
# tcsh reads ~/.cshrc when there is no ~/.tcshrc.
TcshCshrcWindow) shell=tcsh start=window rc=.cshrc mine= ;;
TcshCshrcLogin) shell=tcsh start=login rc=.cshrc mine= ;;
*) echo "no such case: $case_name" >&2; exit 1 ;;
esac
shell_path=$(command -v "$shell") || skip "$shell is not installed"

work=$(mktemp -d /tmp/nivex-greeting-XXXXXX)
home=$work/home
cleanup() {
    stop_server
    remove_users
    rm -rf "$work"
}
fail() {
    {
        echo "FAIL [$case_name]: $*"
        echo "--- screen ---"
        everything || true
        echo "--- end ---"
    } >&2
    exit 1
}
. "$(dirname "$0")/users.sh"
. "$(dirname "$0")/panes.sh"
trap cleanup EXIT
prefix=$work/usr
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

make_user user "$shell_path" "$home"
data=$home/.local/share/nivex
mkdir -p "$(dirname "$home/$rc")"
# A line before each prompt, then the user's own lines; for bash a
# ~/.profile that reads ~/.bashrc, as Debian's does.
status_word='$?'
case $shell in
bash)
    printf '%s\n' "PROMPT_COMMAND=\"echo '$ready'\"" >"$home/$rc"
    printf '%s\n' 'if [ -f "$HOME/.bashrc" ]; then . "$HOME/.bashrc"; fi' >"$home/.profile"
    ;;
zsh) printf '%s\n' "precmd() { echo '$ready'; }" >"$home/$rc" ;;
ksh93 | mksh) printf '%s\n' "PS1='$ready"$'\n'"'" >"$home/$rc" ;;
tcsh)
    printf '%s\n' "alias precmd 'echo \"$ready\"'" >"$home/$rc"
    status_word='$status'
    ;;
esac
[ -z "$mine" ] || printf '%s\n' "$mine" >>"$home/$rc"
[ -z "$zshenv" ] || printf '%s\n' "$zshenv" >"$home/.zshenv"
chown -R "$user:$user" "$home"

as_user "$user" "$prefix/bin/nivex-setup" >"$work/setup.out" 2>&1 ||
    fail "nivex-setup failed: $(cat "$work/setup.out")"
grep -qxF "adds the greeting line to $home/$rc" "$work/setup.out" ||
    fail "the greeting is not in $rc: $(cat "$work/setup.out")"

run_as_user="setpriv --reuid=$user --regid=$user --clear-groups env -i -C $home $(login_environment "$user" | tr '\n' ' ') TERM=screen"
pane_command="$run_as_user $shell_path"
[ "$start" = window ] || pane_command+=" -l"

# What the user's lines print: a word of theirs, a listing of the data
# directory, a shell's complaint about a file or of its own.
strays() { grep -nE 'ALIASED|NIVEX\.(OWN|EXE|JAN)|^/[^ ]*: |^(ba|z|k|mk|tc)?sh[0-9]*: ' "$work/screen"; }

login
greeted || fail "the shell shows no report"
[ -z "$(sed '/^NIVEX\/PC /,$d' "$work/screen" | grep .)" ] ||
    fail "something came before the report"
! strays || fail "the user's own lines printed: $(strays)"

# A report redirected to a file, from any directory: the bytes of a direct
# run in the data directory, at either side of it so that a new minute counts.
direct() {
    as_user "$user" sh -c 'cd "$1" && exec "$2" NOPAUSE 1225' sh "$data" "$prefix/bin/nivex" >"$work/$1"
}
direct want.before
type_line "cd / && nivex NOPAUSE 1225 > ~/x.txt; echo \"status=$status_word\"" 2
direct want.after
grep -qx 'status=0' "$work/screen" || fail "nivex NOPAUSE 1225 failed"
cmp -s "$home/x.txt" "$work/want.before" || cmp -s "$home/x.txt" "$work/want.after" ||
    fail "the redirected report differs from a direct run: $(diff "$work/want.after" "$home/x.txt")"
! strays || fail "the user's own lines printed: $(strays)"
logout "$user"
echo "$case_name: the greeting first in a $start of $shell, and a redirected report as a direct run"
