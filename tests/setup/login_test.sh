#!/usr/bin/env bash
# Logins of a user whose home directory is 60 characters long, after an
# install with `--prefix ~/.local` and nivex-setup: bash login shells in a
# tmux pane, with the real clock and the installed (static) program. The
# stamp is moved to yesterday with touch, not with a fake clock.
# Usage: login_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2

command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 77; }

work=$(mktemp -d /tmp/nivex-login-XXXXXX)
home=$work/home
while ((${#home} < 60)); do home+=x; done
home=${home:0:60}
mkdir "$home"
socket=$work/tmux.sock
unset TMUX

tm() { tmux -S "$socket" -f /dev/null "$@"; }
# A shell ended by the server's hangup still saves its history in the home,
# so the directory goes only once the server and the login have gone.
cleanup() {
    tm kill-server 2>/dev/null || true
    eventually server_gone || true
    eventually login_gone || true
    rm -rf "$work"
}
trap cleanup EXIT

everything() {
    local screen
    screen=$(tm capture-pane -p -J -S - -t login 2>&1) || echo "capture-pane failed: $screen" >&2
    printf '%s\n' "$screen"
}
# One capture kept in a file, so that every check reads the same screen.
keep_screen() { everything >"$work/screen"; }
fail() {
    {
        echo "FAIL: $*"
        echo "--- screen and history ---"
        everything || true
        echo "--- end ---"
    } >&2
    exit 1
}

# Polls every 50 ms, for 30 s at most, until the command succeeds.
eventually() {
    local tries=600
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# The shell writes this line just before each prompt, so once it is there
# as often as expected, all that came before it is on the screen.
ready='--- ready for a command ---'
prompts_are() { keep_screen && [ "$(grep -cxF -- "$ready" "$work/screen")" = "$1" ]; }

# The report pauses each screenful; one space answers each pause. A pause
# stays on the screen once answered, so pauses seen and answered are counted.
answered=0
past_pauses() {
    local pauses
    keep_screen
    grep -qxF -- "$ready" "$work/screen" && return 0
    pauses=$(grep -c 'Press SPACE for more\.\.\.$' "$work/screen") || true
    if ((pauses > answered)); then
        tm send-keys -t login Space
        answered=$pauses
    fi
    return 1
}

# A login: bash as a login shell in a clean environment, as login(1) starts it,
# but for the line before each prompt. The server of the previous login has
# gone, so that this one does not join it as it shuts down.
server=
login_pid=
login() {
    eventually server_gone || fail "the previous tmux server did not end"
    env -i HOME="$home" SHELL=/bin/bash USER=nivex LOGNAME=nivex TERM=screen LANG=C \
        PATH=/usr/bin:/bin PROMPT_COMMAND="echo '$ready'" \
        tmux -S "$socket" -f /dev/null new-session -d -s login -x 120 -y 40 -c "$home" \
        bash -l
    server=$(tm display-message -p '#{pid}')
    login_pid=$(tm display-message -p -t login '#{pane_pid}')
    tm set-option -g status off
    answered=0
    eventually past_pauses || fail "the login did not reach its prompt"
}
logout() {
    tm send-keys -t login 'exit' Enter
    eventually login_gone || fail "the login shell did not end"
}
server_gone() { [ -z "$server" ] || ! kill -0 "$server" 2>/dev/null; }
# No process is left in the login's session.
login_gone() { [ -z "$login_pid" ] || [ -z "$(ps -o pid= -s "$login_pid")" ]; }
greeted() {
    keep_screen
    grep -qE '^Good (morning|afternoon|evening)!  It'"'"'s ' "$work/screen"
}

"$cmake" --install "$build" --prefix "$home/.local" >"$work/install.log"
data=$home/.local/share/nivex
HOME=$home SHELL=/bin/bash "$home/.local/bin/nivex-setup" >"$work/setup.out" ||
    fail "nivex-setup failed: $(cat "$work/setup.out")"
grep -qxF "keeps the month files in $data: they are installed there" "$work/setup.out" ||
    fail "setup did not leave the installed month files alone: $(cat "$work/setup.out")"
[ "$(grep -c '# nivex-setup$' "$home/.profile")" = 1 ] || fail "no login line in ~/.profile"

login
greeted || fail "the first login shows no report"
grep -qxF 'Happy Birthday to...' "$work/screen" || fail "the first login shows no birthdays"
[ "$(date -r "$data/NIVEX.EXE" +%F)" = "$(date +%F)" ] || fail "the first login did not stamp"
logout

login
greeted && fail "a second login the same day shows the report"
# Any directory, a bare PATH: the shell function finds the data all the same.
tm send-keys -t login 'cd / && nivex NOPAUSE 1224; echo "status=$?"' Enter
eventually prompts_are 2 || fail "nivex 1224 did not end"
grep -qx 'status=0' "$work/screen" || fail "nivex 1224 failed"
(cd "$data" && "$home/.local/bin/nivex" NOPAUSE 1224) | tr -d '\r' | sed -n '4,$p' |
    grep . >"$work/december.want"
[ -s "$work/december.want" ] || fail "the bundled data holds nothing for 24 December"
grep -qE "^Good (morning|afternoon|evening)!  It's .* December 24, $(date +%Y) *$" \
    "$work/screen" || fail "nivex 1224 shows no greeting for December 24"
while IFS= read -r want; do
    grep -qxF -- "$want" "$work/screen" ||
        fail "nivex 1224 lacks the line: $want$(printf '\n%s' '--- kept screen ---'; cat -A "$work/screen")"
done <"$work/december.want"
logout

touch -d "yesterday 12:00" "$data/NIVEX.EXE"
login
greeted || fail "a login after yesterday's stamp shows no report: $(cat -A "$work/screen")"
logout
echo "logins in $home: the report at the first, silence at the second, again the next day"
