# What runs in the tmux pane for terminal_test.sh.
# Usage: pane.sh WORK MODE COMMAND...
#   WORK     the test's directory: data/ is the current directory of the run,
#            the run starts once WORK/go exists, and its exit status goes to
#            WORK/status as "status=N"
#   MODE     plain: nothing else on the screen
#            fill:  the screen is first filled with numbers
#            ask:   afterwards a line is read from the terminal into WORK/typed
# Nothing else is written to the pane, so the screen shows the run alone.

# A caught signal is reset for the program it starts, so Ctrl-C reaches the
# program with its default action while this shell goes on to report.
trap : INT QUIT TERM
ulimit -c 0
export TZ=UTC LANG=C NO_FAKE_STAT=1 TERM=screen ASAN_OPTIONS=verify_asan_link_order=0

work=$1 mode=$2
shift 2
cd "$work/data" || exit 1

[ "$mode" = fill ] && seq 100
until [ -e "$work/go" ]; do sleep 0.05; done

# The shell's own notices (such as "Terminated") go to a file, not the screen.
exec 3>&2 2>"$work/shell-notices"
"$@" 2>&3
echo "status=$?" >"$work/status"

if [ "$mode" = ask ]; then
    printf 'type here: '
    IFS= read -r line
    printf '%s\n' "$line" >"$work/typed"
fi
exec sleep 600
