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
cleanup() {
    tm kill-server 2>/dev/null || true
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

# Polls every 50 ms, for 20 s at most, until the command succeeds.
eventually() {
    local tries=400
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# /etc/profile may set its own prompt, which ends in $ or #.
# No grep -q at the end of a pipe: with pipefail, a writer it leaves early fails.
last_line() { tm capture-pane -p -t login | grep . | tail -n 1; }
at_prompt() { [[ $(last_line) =~ [\$#]\ *$ ]]; }
# The report pauses each screenful; a space goes on.
past_pauses() {
    if [[ $(last_line) == *'Press SPACE for more...'* ]]; then
        tm send-keys -t login Space
    fi
    at_prompt
}

# A login: bash as a login shell in a clean environment, as login(1) starts it.
login() {
    env -i HOME="$home" SHELL=/bin/bash USER=nivex LOGNAME=nivex TERM=screen LANG=C \
        PATH=/usr/bin:/bin \
        tmux -S "$socket" -f /dev/null new-session -d -s login -x 120 -y 40 -c "$home" \
        bash -l
    tm set-option -g status off
    eventually past_pauses || fail "the login did not reach its prompt"
}
logout() {
    tm send-keys -t login 'exit' Enter
    eventually eval '! tm has-session -t login 2>/dev/null' || fail "the login shell did not end"
}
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
eventually eval 'keep_screen && grep -qx "status=[0-9]*" "$work/screen"' ||
    fail "nivex 1224 did not end"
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
