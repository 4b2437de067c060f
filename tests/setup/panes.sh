# A private tmux server whose one pane runs a user's shell, for the setup
# tests that need a terminal; sourced by them. Needs: $work (a directory of
# the test's own), $pane_command (what the pane runs) and a function fail.

socket=$work/tmux.sock
unset TMUX

tm() { tmux -S "$socket" -f /dev/null "$@"; }

everything() { # [target]
    local screen
    screen=$(tm capture-pane -p -J -S - -t "${1:-login}" 2>&1) || echo "capture-pane failed: $screen" >&2
    printf '%s\n' "$screen"
}
# One capture kept in a file, so that every check reads the same screen.
keep_screen() { everything "$@" >"$work/screen"; }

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
# (zsh pads it with blanks to the screen's width.)
prompts_are() { keep_screen && (($(grep -c -- "^$ready *\$" "$work/screen") >= $1)); }

# The report pauses each screenful; one space answers each pause. A pause
# stays on the screen once answered, so pauses seen and answered are counted.
answered=0
past_pauses() { # prompts
    local pauses
    prompts_are "$1" && return 0
    pauses=$(grep -c 'Press SPACE for more\.\.\.$' "$work/screen") || true
    if ((pauses > answered)); then
        tm send-keys -t login Space
        answered=$pauses
    fi
    return 1
}

# The pane starts as login(1) or a terminal window would start the shell.
# The server of the previous one has gone, so that this one does not join it
# as it shuts down.
server=
login() {
    eventually server_gone || fail "the previous tmux server did not end"
    env -i PATH=/usr/bin:/bin TERM=screen LANG=C \
        tmux -S "$socket" -f /dev/null new-session -d -s login -x 120 -y 40 "$pane_command"
    server=$(tm display-message -p '#{pid}')
    tm set-option -g status off
    answered=0
    eventually past_pauses 1 || fail "the shell did not reach its prompt"
}
logout() { # user
    tm send-keys -t login 'exit' Enter
    eventually server_gone || fail "the shell did not end"
    eventually user_gone "$1" || fail "processes of the shell are left"
}
server_gone() { [ -z "$server" ] || ! kill -0 "$server" 2>/dev/null; }
# Before the home goes: a shell ended by the hangup may still write there.
stop_server() {
    tm kill-server 2>/dev/null || true
    eventually server_gone || true
}
# Types a command line and waits for the prompt after it, answering pauses.
type_line() { # text prompts
    tm send-keys -t login -l "$1"
    tm send-keys -t login Enter
    eventually past_pauses "$2" || fail "the command did not end: $1"
}
greeted() {
    keep_screen
    grep -qE '^Good (morning|afternoon|evening)!  It'"'"'s ' "$work/screen"
}
