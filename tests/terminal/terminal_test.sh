#!/usr/bin/env bash
# The program in a real terminal: a private tmux server with one pane, 80x25
# unless a case says otherwise, keys typed with send-keys, the screen read
# with capture-pane, and the terminal modes read with stty from outside while
# the program waits.
# Usage: terminal_test.sh CASE NIVEX_BINARY [SIGNAL, SHELL or COLUMNSxROWS]
set -euo pipefail

case_name=$1
nivex=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
at_time="$here/../support/at_time.sh"

command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 77; }
"$at_time" '2026-01-01 00:00:00' true || { echo "libfaketime is not installed" >&2; exit 77; }

work=$(mktemp -d /tmp/nivex-terminal-XXXXXX)
socket=$work/tmux.sock
mkdir "$work/data"
unset TMUX

tm() { tmux -S "$socket" -f /dev/null "$@"; }
# The server and everything in its pane are gone before the directory goes:
# a shell or program ended by the server's hangup may still write into it.
cleanup() {
    local server pane
    server=$(tm display-message -p '#{pid}' 2>/dev/null) || server=
    pane=$(tm display-message -p -t nivex '#{pane_pid}' 2>/dev/null) || pane=
    tm kill-server 2>/dev/null || true
    eventually all_gone "$server" "$pane" || true
    rm -rf "$work"
}
# Whether the server (a process id) and the pane's session (the id of its
# leader) have no process left; an empty id stands for nothing.
all_gone() {
    if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then return 1; fi
    [ -z "$2" ] || [ -z "$(ps -o pid= -s "$2")" ]
}
trap cleanup EXIT

# The visible pane, trailing blank rows dropped; `everything` adds the rows
# that scrolled off the top.
screen() { printf '%s\n' "$(tm capture-pane -p -t nivex)"; }
everything() { printf '%s\n' "$(tm capture-pane -p -S - -t nivex)"; }

fail() {
    {
        echo "FAIL [$case_name]: $*"
        echo "--- screen and history ---"
        everything || true
        echo "--- end ---"
    } >&2
    exit 1
}

# Polls every 50 ms, for 10 s at most, until the command succeeds.
eventually() {
    local tries=200
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# Here-strings, not pipes into grep -q: with pipefail, a writer that grep
# leaves early would fail the check.
shows() { grep -qF -- "$1" <<<"$(screen)"; }
finished() { [ -s "$work/status" ]; }

# Whether every named flag of the pane's terminal is as given (echo, -echo…).
pane_tty() { tm display-message -p -t nivex '#{pane_tty}'; }
tty_is() {
    local settings flag
    settings=$(stty -F "$(pane_tty)" -a | tr ' ;' '\n\n')
    for flag in "$@"; do
        grep -qx -- "$flag" <<<"$settings" || return 1
    done
}
key_wait_mode() { tty_is -icanon -echo; }
line_mode() { tty_is icanon echo; }

# The pane's size, which a case may set before it starts the pane.
pane_columns=80 pane_rows=25
pane_has_its_size() {
    [ "$(tm display-message -p -t nivex '#{pane_width}x#{pane_height}')" = "${pane_columns}x$pane_rows" ]
}
screen_is_full() { [ "$(screen | grep -c .)" -ge 24 ] && [ "$(screen | tail -n 1)" = 100 ]; }
screen_is_blank() { [ -z "$(screen)" ]; }

# Starts the pane in MODE (see pane.sh) with COMMAND, at the pane's size with
# no status line, and lets the command run once the pane is ready. Every
# byte the pane's programs write to the terminal goes to $work/pane-bytes.
start() {
    local mode=$1
    shift
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work" \
        tmux -S "$socket" -f /dev/null new-session -d -s nivex -x "$pane_columns" -y "$pane_rows" \
        bash --noprofile --norc "$here/pane.sh" "$work" "$mode" "$@"
    tm set-option -g status off
    eventually pane_has_its_size || fail "the pane is not ${pane_columns}x$pane_rows"
    tm pipe-pane -t nivex "cat >>'$work/pane-bytes'"
    if [ "$mode" = fill ]; then eventually screen_is_full || fail "the numbers do not fill the pane"; fi
    touch "$work/go"
}

# The status the pane reported for the run.
expect_status() {
    eventually finished || fail "the run did not end"
    [ "$(cat "$work/status")" = "status=$1" ] || fail "expected status=$1, got $(cat "$work/status")"
}

# The program's last bytes may still be on their way to the pane when its
# status is in, so the screen is read until it matches.
everything_is() { [ "$(everything)" = "$1" ]; }
expect_screen() {
    eventually everything_is "$1" || fail "the screen differs from:
$1"
}

banner='NIVEX/PC V2.0 - free software from the NIVEX project'
leap_day='2024-02-29 00:05:00'
leap_greeting="Good morning!  It's 0:05am on Thursday  February 29, 2024"

write_months_with_title_only() {
    local month
    for month in JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC; do
        printf 'Title\r\n' >"$work/data/NIVEX.$month"
    done
}

# WAIT: the prompt, the terminal out of line mode while it waits, one key
# without Enter ends the run, the key is not shown, and the modes come back.
wait_takes_one_key_without_echo() {
    write_months_with_title_only
    start plain "$at_time" "$leap_day" "$nivex" WAIT
    eventually shows 'Press SPACE to continue...' || fail "no WAIT prompt"
    eventually key_wait_mode || fail "echo and line mode are still on during the key wait"
    tm send-keys -t nivex -l 'x'
    expect_status 0
    expect_screen "$banner

$leap_greeting

Nothing has ever happened today...
Press SPACE to continue..."
    eventually line_mode || fail "echo and line mode were not restored"
}

# Sixty lines: the report stops after each screenful until a key comes, and
# on the fixed page's 27 rows the first screenful has the banner still on top.
report_pauses_each_screenful() {
    local n
    pane_rows=27
    {
        printf 'June\r\n'
        for ((n = 1; n <= 60; n++)); do printf 'S0628%04d Event %02d\r\n' $((1900 + n)) "$n"; done
    } >"$work/data/NIVEX.JUN"
    event_rows() { for ((n = $1; n <= $2; n++)); do printf '   In %04d Event %02d\n' $((1900 + n)) "$n"; done; }
    local top="$banner

Good morning!  It's 8:15am on Sunday  June 28, 2026

On this day...
$(event_rows 1 17)

Press SPACE for more..."
    start plain "$at_time" '2026-06-28 08:15:00' "$nivex"
    eventually shows 'Press SPACE for more...' || fail "no first pause"
    eventually key_wait_mode || fail "not waiting for a key at the first pause"
    expect_screen "$top"
    [ "$(screen | head -n 1)" = "$banner" ] || fail "the first screenful scrolled"

    tm send-keys -t nivex -l ' '
    eventually shows 'Event 41' || fail "no second screenful after the key"
    eventually key_wait_mode || fail "not waiting for a key at the second pause"
    local second="$top
$(event_rows 18 41)

Press SPACE for more..."
    expect_screen "$second"

    tm send-keys -t nivex -l ' '
    expect_status 0
    expect_screen "$second
$(event_rows 42 60)"
    eventually line_mode || fail "echo and line mode were not restored"
}

# July 4 of the bundled month file (birthdays and events, some of two lines)
# and NIVEX.OWN with 40 reminders: short ones, or with `long` ones of 1 to 4
# rows at 40 columns. A `header-after-N` July 4 has only N birthdays and two
# events, so that the second header can come at the end of a page.
write_july_4() {
    local kind=$1 n words
    if [[ $kind = header-after-* ]]; then
        printf 'July\r\n' >"$work/data/NIVEX.JUL"
        {
            printf 'My dates\r\n'
            for ((n = 1; n <= ${kind#header-after-}; n++)); do
                printf 'B0704     Birthday %02d\r\n' "$n"
            done
        } >"$work/data/NIVEX.OWN"
        printf 'S0704     Event %02d\r\n' 1 2 >>"$work/data/NIVEX.OWN"
        return
    fi
    cp "$here/../../data/NIVEX.JUL" "$work/data/"
    printf 'My dates\r\n' >"$work/data/NIVEX.OWN"
    for ((n = 1; n <= 40; n++)); do
        words=
        [ "$kind" = long ] && words=$(printf ' and more%.0s' $(seq $((n % 4 * 5))))
        printf 'R0704     Own reminder %02d%s\r\n' "$n" "$words"
    done >>"$work/data/NIVEX.OWN"
}
july_4='2026-07-04 09:30:00'

# What the program writes with standard output in a file and no keys to read:
# the fixed 27-row page.
run_without_terminal() {
    (cd "$work/data" && setsid -w env -i PATH=/usr/local/bin:/usr/bin:/bin TZ=UTC LANG=C \
        NO_FAKE_STAT=1 ASAN_OPTIONS=verify_asan_link_order=0 \
        "$at_time" "$july_4" "$nivex" "$@" </dev/null)
}

# The visible rows, wrapped lines joined and trailing blanks dropped.
visible_lines() { tm capture-pane -p -J -t nivex | sed 's/ *$//'; }
prompts_written() { tm capture-pane -p -J -S - -t nivex | grep -c 'Press SPACE for more\.\.\.' || true; }
at_prompt() { (($(prompts_written) >= $1)) && key_wait_mode; }

# Answers each page prompt with a space once the program waits at it, and
# keeps the screen of each in $work/screen.N; counts them in $prompts. With
# $resize_to (COLUMNSxROWS) the window takes that size at the first prompt.
page_through() {
    prompts=0
    next_prompt_or_end() { finished || at_prompt $((prompts + 1)); }
    while eventually next_prompt_or_end || fail "neither a prompt nor the end after prompt $prompts"; do
        finished && break
        prompts=$((prompts + 1))
        visible_lines >"$work/screen.$prompts"
        [ "$(grep . "$work/screen.$prompts" | tail -n 1)" = 'Press SPACE for more...' ] ||
            fail "prompt $prompts is not at the bottom of the screen"
        if [ "$prompts" = 1 ] && [ -n "${resize_to:-}" ]; then
            pane_columns=${resize_to%x*} pane_rows=${resize_to#*x}
            tm resize-window -t nivex -x "$pane_columns" -y "$pane_rows"
            eventually pane_has_its_size || fail "the pane was not resized to $resize_to"
        fi
        tm send-keys -t nivex -l ' '
    done
    expect_status 0
}

# The pane at COLUMNSxROWS: at every prompt the screen holds the lines since
# the one before, the first one the banner and greeting too, so that the
# screens together show every line of the report whole. At 27 rows and more,
# with no line wider than the pane, the terminal gets the bytes of the
# fixed 27-row page.
every_line_on_screen() {
    local size=$1 kind=$2 line
    pane_columns=${size%x*} pane_rows=${size#*x}
    resize_to=${3:-}
    write_july_4 "$kind"
    run_without_terminal NOPAUSE | tr -d '\r' | grep . >"$work/report-lines" ||
        fail "no report without a terminal"
    run_without_terminal >"$work/fixed-page-bytes" || fail "no report without a terminal"
    start plain "$at_time" "$july_4" "$nivex"
    page_through
    ((prompts > 0)) || fail "no page prompt"
    # The screen as the run left it, once its last line is there.
    last_line_shown() { visible_lines >"$work/screen.last" && grep -qxF -- "$1" "$work/screen.last"; }
    eventually last_line_shown "$(tail -n 1 "$work/report-lines")" || fail "the last line is not on the last screen"
    [ "$(head -n 1 "$work/screen.1")" = "$banner" ] || fail "the banner is not on top of the first screen"
    grep -qx "Good morning!  It's 9:30am on Saturday  July 4, 2026" "$work/screen.1" ||
        fail "the greeting is not on the first screen"
    cat "$work"/screen.* >"$work/seen"
    while IFS= read -r line; do
        grep -qxF -- "$line" "$work/seen" || fail "never on the screen whole: $line"
    done <"$work/report-lines"
    if ((pane_rows >= 27)) && [ "$pane_columns" = 80 ] && [ -z "$resize_to" ]; then
        # The terminal turns each line feed into CR LF on its way out.
        sed 's/$/\r/' "$work/fixed-page-bytes" >"$work/fixed-page-on-terminal"
        eventually cmp -s "$work/pane-bytes" "$work/fixed-page-on-terminal" ||
            fail "the terminal got other bytes than the fixed page"
    fi
}

# Standard output in a file, in a pane of 10 rows: the fixed 27-row page, with a
# key wait at each of its prompts.
redirected_keeps_the_fixed_page() {
    local waits=0 size
    pane_rows=10
    write_july_4 short
    run_without_terminal >"$work/expected" || fail "no report without a terminal"
    start plain sh -c 'exec "$@" >"$0"' "$work/out" "$at_time" "$july_4" "$nivex"
    # A key lets the next page out into the file.
    grown_past() { finished || (($(stat -c %s "$work/out") > $1)); }
    waiting_or_finished() { finished || key_wait_mode; }
    while eventually waiting_or_finished || fail "neither a key wait nor the end after $waits"; do
        finished && break
        waits=$((waits + 1))
        size=$(stat -c %s "$work/out")
        tm send-keys -t nivex -l ' '
        eventually grown_past "$size" || fail "the key did not end the wait"
    done
    expect_status 0
    cmp -s "$work/out" "$work/expected" || fail "standard output differs from the fixed page"
    [ "$waits" = "$(grep -c 'Press SPACE for more' "$work/expected")" ] ||
        fail "$waits key waits for the fixed page's $(grep -c 'Press SPACE for more' "$work/expected") prompts"
}

# CLEAR with standard output in a file: the pane full of numbers is blanked
# and homed, and the file gets what a run without a terminal writes.
clear_blanks_the_screen_only() {
    local status=$1
    shift
    printf 'February\r\nS02291504 A leap day long ago\r\nR0229     Look up at the moon\r\n' \
        >"$work/data/NIVEX.FEB"
    local -a words=("$@")
    (cd "$work/data" && setsid -w env -i PATH=/usr/local/bin:/usr/bin:/bin TZ=UTC LANG=C \
        NO_FAKE_STAT=1 ASAN_OPTIONS=verify_asan_link_order=0 \
        "$at_time" "$leap_day" "$nivex" "${words[@]}" </dev/null >"$work/expected") || true
    [ -s "$work/expected" ] || fail "no output without a terminal"

    start fill sh -c 'exec "$@" >"$0"' "$work/out" "$at_time" "$leap_day" "$nivex" "${words[@]}"
    expect_status "$status"
    eventually screen_is_blank || fail "the screen was not blanked"
    [ "$(tm display-message -p -t nivex '#{cursor_x},#{cursor_y}')" = 0,0 ] ||
        fail "the cursor is not in the top-left corner"
    if grep -q $'\e' "$work/out"; then fail "an escape byte went to standard output"; fi
    cmp -s "$work/out" "$work/expected" || fail "standard output differs from a run without a terminal"
}

# A stop signal at the key wait ends the program by that signal, and the
# terminal echoes what is typed afterwards, in line mode.
stop_at_key_wait_restores_echo() {
    local how=$1 status=$2
    write_months_with_title_only
    start ask "$nivex" WAIT
    eventually shows 'Press SPACE to continue...' || fail "no WAIT prompt"
    eventually key_wait_mode || fail "not waiting for a key"
    case $how in
    ctrl-c) tm send-keys -t nivex C-c ;;
    *) kill "-$how" "$(program_pid)" ;;
    esac
    expect_status "$status"
    eventually line_mode || fail "echo and line mode were not restored"
    eventually shows 'type here:' || fail "the shell did not go on"
    tm send-keys -t nivex -l 'echo ok'
    eventually shows 'type here: echo ok' || fail "typed text is not echoed"
    tm send-keys -t nivex Enter
    eventually test -s "$work/typed" || fail "the typed line was not read"
    [ "$(cat "$work/typed")" = 'echo ok' ] || fail "the line read was: $(cat "$work/typed")"
    # Nothing was written after the prompt: no ^C, no closing line end.
    grep -qx 'Press SPACE to continue...type here: echo ok' <<<"$(screen)" ||
        fail "more than the prompt was written before the program ended"
}

# The program is the pane shell's only child.
program_pid() {
    local shell stat line pid
    local -a fields
    shell=$(tm display-message -p -t nivex '#{pane_pid}')
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        # pid (name) state parent ...: the name may hold blanks and brackets.
        read -r -a fields <<<"${line##*) }"
        pid=${stat#/proc/}
        [ "${fields[1]:-}" = "$shell" ] && { echo "${pid%/stat}"; return; }
    done
    fail "no program under the pane shell"
}

# An interactive shell with job control in the pane, started in the data
# directory with the prompt "sh> "; $program names the program there.
start_shell() {
    local -a shell
    case $1 in
    dash) shell=(dash -i) ;;
    bash) shell=(bash --noprofile --norc -i) ;;
    esac
    command -v "${shell[0]}" >/dev/null || { echo "${shell[0]} is not installed" >&2; exit 77; }
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work" PS1='sh> ' LANG=C TZ=UTC \
        HISTFILE=/dev/null program="$nivex" work="$work" \
        tmux -S "$socket" -f /dev/null new-session -d -s nivex -x "$pane_columns" -y "$pane_rows" -c "$work/data" \
        "${shell[@]}"
    tm set-option -g status off
    eventually shows 'sh>' || fail "no shell prompt"
}

# A line typed at the shell's prompt and entered.
type_line() {
    tm send-keys -t nivex -l "$1"
    tm send-keys -t nivex Enter
}

prompts() { screen | grep -c '^sh>'; }
prompt_count_is() { [ "$(prompts)" -ge "$1" ]; }

# The scheduler state of a process (R, S, T, Z...), empty once it is reaped.
state_of() {
    local line
    { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 0
    line=${line##*) }
    echo "${line%% *}"
}
is_stopped() { [ "$(state_of "$1")" = T ]; }
is_waiting() { [ "$(state_of "$1")" = S ]; }
has_ended() { local state; state=$(state_of "$1"); [ -z "$state" ] || [ "$state" = Z ]; }

# Starts WAIT from the shell and stops it with Ctrl-Z at the key wait; dash
# leaves the terminal as the program left it, so there the modes must be back.
start_and_stop_with_ctrl_z() {
    local shell=$1
    write_months_with_title_only
    start_shell "$shell"
    type_line '$program WAIT'
    eventually shows 'Press SPACE to continue...' || fail "no WAIT prompt"
    eventually key_wait_mode || fail "not waiting for a key"
    pid=$(program_pid)
    tm send-keys -t nivex C-z
    eventually is_stopped "$pid" || fail "Ctrl-Z did not stop the program"
    eventually prompt_count_is 2 || fail "the shell did not prompt after Ctrl-Z"
    if [ "$shell" = dash ]; then
        eventually line_mode || fail "the shell's prompt was left without echo and line mode"
    fi
}

# Ctrl-Z, then fg: the wait takes one key without echo or Enter again.
ctrl_z_then_fg() {
    local shell=$1 pid
    start_and_stop_with_ctrl_z "$shell"
    type_line 'fg'
    eventually is_waiting "$pid" || fail "fg did not resume the program"
    eventually key_wait_mode || fail "the key wait's mode was not set again after fg"
    tm send-keys -t nivex -l 'x'
    eventually has_ended "$pid" || fail "one key did not end the wait after fg"
    type_line 'echo "status=$?" >"$work/status"'
    expect_status 0
    if grep -q 'continue\.\.\.x' <<<"$(screen)"; then fail "the key was echoed after fg"; fi
    if [ "$shell" = dash ]; then
        eventually line_mode || fail "echo and line mode were not restored"
    fi
}

# A shell tells of a job's change at its next prompt, once it has collected
# it; bash may leave a change uncollected until it next waits for a child,
# so the line entered meanwhile runs a program, not a builtin. Enters such
# lines for 10 s at most until the screen and history show TEXT.
until_shell_reports() {
    local text=$1 tries=40
    until grep -qF -- "$text" <<<"$(everything)"; do
        ((--tries > 0)) || return 1
        type_line '/bin/true'
        sleep 0.25
    done
}

# kill %1 for the job: a stopped process takes no signal but SIGKILL until it
# is continued, which bash's kill does and dash's does not, so for dash the
# job is continued by hand. bash continues only a job it knows is stopped,
# so the kill waits until the shell has told of the stop. The shell then
# reports death by SIGTERM.
kill_job() {
    local shell=$1 pid=$2
    until_shell_reports 'Stopped' || fail "the shell did not report the program stopped"
    if [ "$shell" = dash ]; then type_line 'kill %1; kill -CONT %1'; else type_line 'kill %1'; fi
    eventually has_ended "$pid" || fail "kill %1 did not end the program"
    until_shell_reports 'Terminated' || fail "the shell did not report the program ended by SIGTERM"
    if [ "$shell" = dash ]; then
        eventually line_mode || fail "echo and line mode are not on at the shell's prompt"
    fi
}

# kill %1 on the job stopped at its key wait ends it.
kill_stopped_job() {
    local shell=$1 pid
    start_and_stop_with_ctrl_z "$shell"
    kill_job "$shell" "$pid"
}

# WAIT started in the background stops for terminal input without touching
# the terminal, and kill %1 then ends it.
background_wait_killed() {
    local shell=$1 pid
    write_months_with_title_only
    start_shell "$shell"
    type_line '$program WAIT >/dev/null &'
    eventually prompt_count_is 2 || fail "the shell did not prompt after starting the job"
    pid=$(program_pid)
    eventually is_stopped "$pid" || fail "the background program was not stopped for input"
    if [ "$shell" = dash ]; then
        line_mode || fail "the program in the background changed the terminal's modes"
    fi
    kill_job "$shell" "$pid"
}

case $case_name in
WaitTakesOneKeyWithoutEcho) wait_takes_one_key_without_echo ;;
ReportPausesEachScreenful) report_pauses_each_screenful ;;
ClearBlanksScreenNotOutput) clear_blanks_the_screen_only 0 NOPAUSE CLEAR ;;
ClearHelpBlanksScreenNotOutput) clear_blanks_the_screen_only 1 CLEAR HELP ;;
CtrlCAtKeyWaitRestoresEcho) stop_at_key_wait_restores_echo ctrl-c 130 ;;
TermAtKeyWaitRestoresEcho) stop_at_key_wait_restores_echo TERM 143 ;;
SignalAtKeyWaitRestoresEcho) stop_at_key_wait_restores_echo "$3" $((128 + $(kill -l "$3"))) ;;
CtrlZThenFgTakesOneKey) ctrl_z_then_fg "$3" ;;
KillStoppedJobEndsIt) kill_stopped_job "$3" ;;
BackgroundWaitKilled) background_wait_killed "$3" ;;
EveryLineOnScreen) every_line_on_screen "$3" "$4" "${5:-}" ;;
RedirectedKeepsTheFixedPage) redirected_keeps_the_fixed_page ;;
*) echo "unknown case $case_name" >&2; exit 2 ;;
esac
echo "PASS [$case_name]"
