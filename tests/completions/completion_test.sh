#!/usr/bin/env bash
# The shell completions, installed as a user or a package installs them, at
# work in the real shell: bash with bash-completion and zsh in a tmux pane,
# where the keys that insert every match are typed, and fish through
# `complete -C`. The option words and options are read off the program's
# help screen and each tool's --help, so a new one cannot go uncompleted.
# LAYOUT is local (cmake --install --prefix ~/.local in a fresh home) or usr
# (the tree the Debian package is made of, staged with its own rules, and
# the shell pointed at it in place of /usr).
# Usage: completion_test.sh LAYOUT SHELL CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
layout=$1 shell=$2 cmake=$3 build=$4 source=$5

fail() { echo "FAIL [$layout $shell]: $*" >&2; exit 1; }
skip() { echo "skipped: $*" >&2; exit 77; }
command -v "$shell" >/dev/null || skip "$shell is not installed"
bash_completion=/usr/share/bash-completion/bash_completion
if [ "$shell" = bash ]; then
    [ -r "$bash_completion" ] || skip "bash-completion is not installed"
fi
if [ "$shell" != fish ]; then
    command -v tmux >/dev/null || skip "tmux is not installed"
fi

work=$(mktemp -d /tmp/nivex-completion-XXXXXX)
# A tmux server of its own, with no configuration.
tm() { tmux -S "$work/tmux.sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home/w/dates"
: >"$home/w/data.txt"

# Where the shells look, as the layout puts the files and as each shell
# itself names its place for a package's files.
environment=(HOME="$home" TERM=xterm LANG=C.UTF-8)
case $layout in
local)
    "$cmake" --install "$build" --prefix "$home/.local" >"$work/install.log"
    bin=$home/.local/bin
    # The line that a zsh user puts before compinit.
    zsh_fpath='fpath+=(~/.local/share/zsh/site-functions)'
    ;;
usr)
    root=$work/root
    "$cmake" --install "$build" --prefix "$root/usr" >"$work/install.log"
    "$cmake" -DCPACK_TEMPORARY_DIRECTORY="$root" -P "$source/packaging/debian-files.cmake"
    bin=$root/usr/bin
    # The folder where the shell itself looks for a package's completions.
    [ "$shell" = zsh ] || command -v pkg-config >/dev/null || skip "pkg-config is not installed"
    case $shell in
    bash) place=$(pkg-config --variable=completionsdir bash-completion) ;;
    fish) place=$(pkg-config --variable=completionsdir fish) ;;
    zsh)
        place=/usr/share/zsh/vendor-completions
        zsh -fc 'print -l $fpath' | grep -qx "$place" || fail "zsh does not look in $place"
        ;;
    esac
    [ -n "$place" ] || skip "pkg-config does not name the completions folder of $shell"
    [ -n "$(ls "$root$place")" ] || fail "the package has nothing in $place"
    # bash-completion and fish look in each of XDG_DATA_DIRS (/usr/share
    # among them by default), zsh along its fpath: the staged tree in place
    # of /usr.
    environment+=(XDG_DATA_DIRS="/usr/local/share:$root/usr/share")
    zsh_fpath="vendor=$place staged=$root$place
fpath=(\${fpath/#%\$vendor/\$staged})"
    ;;
esac
environment+=(PATH="$bin:/usr/bin:/bin")

# The words a case expects: the program's option words from its help screen
# (MMDD there stands for a date), a tool's long options from its --help.
help_words() {
    "$bin/nivex" HELP </dev/null | tr -d '\r' |
        sed -n 's/^[A-Za-z:]*  *\([A-Z]\{3,\}\)\( [a-z]*\)\?  *- .*/\1/p' | grep -vx MMDD
}
long_options() { "$bin/$1" --help | grep -o '^ *\(-[a-zA-Z], \)\?--[a-z-]*' | grep -o -- '--[a-z-]*'; }
lower() { tr '[:upper:]' '[:lower:]'; }

# LINE, then the words expected in place of its last word (or after it, when
# the line ends in a blank), one per line; none for no completion.
cases=()
add_case() { cases+=("$1" "$(printf '%s\n' "${@:2}" | sort -u | sed '/^$/d')"); }
mapfile -t words < <(help_words)
[ "${#words[@]}" = 7 ] || fail "the help screen's option words read as: ${words[*]}"
add_case 'nivex ' "${words[@]}"
add_case 'nivex no' nopause
add_case 'nivex O' ONCE
add_case 'nivex DIR d' dates
add_case 'nivex dir d' dates
add_case 'nivex ALT '
add_case 'nivex DIR dates w' wait
mapfile -t options < <(long_options nivex-check)
add_case 'nivex-check --' "${options[@]}"
add_case 'nivex-check d' data.txt dates
mapfile -t options < <(long_options nivex-import)
add_case 'nivex-import --' "${options[@]}"
add_case 'nivex-import --kind ' B R S
add_case 'nivex-import --out d' dates
add_case 'nivex-import --into d' data.txt dates
# --every, the weekly reminder with no MMDD, beside the options of its help.
mapfile -t options < <(long_options nivex-add)
add_case 'nivex-add --' "${options[@]}" --every
add_case 'nivex-add --bi' --birthday
add_case 'nivex-add --weekday ' Sunday Monday Tuesday Wednesday Thursday Friday Saturday
add_case 'nivex-add --every M' Monday
add_case 'nivex-add --year 1990 --b' --birthday
add_case 'nivex-add --file d' data.txt dates
# Options come before the date: after it, every word is text.
add_case 'nivex-add 1224 --b'
add_case 'nivex-add --every Monday Put -'
add_case 'nivex-add -- -'
mapfile -t options < <(long_options nivex-setup)
add_case 'nivex-setup --' "${options[@]}"
add_case 'nivex-setup d' dates

# Each shell gives the words it would put in place of the line's last word.
# For bash and zsh: the line is typed, then the key that inserts every
# match, then a key bound to write the line to a file and empty it.
lines=$work/lines
: >"$lines"
case $shell in
bash)
    cat >"$work/rc" <<EOF
. $bash_completion
PS1='$ '
record() { printf '%s\n' "\$READLINE_LINE" >>$lines; READLINE_LINE=; READLINE_POINT=0; }
bind -x '"\C-t": record'
cd ~/w
echo ready >>$lines
EOF
    start=(bash --noprofile --rcfile "$work/rc" -i)
    all_matches='M-*'
    ;;
zsh)
    mkdir "$work/zdot"
    cat >"$work/zdot/.zshrc" <<EOF
$zsh_fpath
autoload -Uz compinit && compinit -u -d $work/zcompdump
PS1='%% '
zle -C all-matches complete-word _generic
zstyle ':completion:all-matches:*' completer _all_matches _complete
zstyle ':completion:all-matches:*' insert true
bindkey '^X' all-matches
record() { print -r -- "\$BUFFER" >>$lines; BUFFER= }
zle -N record
bindkey '^T' record
cd ~/w
echo ready \$_comps[nivex] >>$lines
EOF
    environment+=(ZDOTDIR="$work/zdot")
    start=(zsh -i)
    all_matches=C-x
    ;;
esac

# Waits until the file has N lines.
wait_lines() {
    local tries=0
    while [ "$(wc -l <"$lines")" -lt "$1" ]; do
        ((++tries < 400)) || fail "the shell did not answer: $(cat "$lines")
$(tm capture-pane -p 2>/dev/null)"
        sleep 0.05
    done
}

# The words that stand in place of LINE's last word in LINE_AFTER.
completed() {
    local - line=$1 after=$2 kept=${1%"${1##* }"}
    set -f
    after=${after#"$kept"}
    # Nothing inserted: the word is as it was typed.
    [ "$after" = "${line##* }" ] && after=
    printf '%s\n' $after | sed 's|/$||; s|=$||' | sort -u | sed '/^$/d'
}

if [ "$shell" != fish ]; then
    tm new-session -d -x 200 -y 50 "env -i ${environment[*]@Q} ${start[*]@Q}"
    wait_lines 1
    # zsh says which function completes nivex: compinit found _nivex.
    [ "$shell" != zsh ] || [ "$(cat "$lines")" = "ready _nivex" ] ||
        fail "zsh has no completion for nivex: $(tm capture-pane -p)"
fi

failed=0
count=1
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    line=${cases[i]} want=${cases[i + 1]}
    if [ "$shell" = fish ]; then
        got=$(cd "$home/w" && env -i "${environment[@]}" fish -c 'complete -C $argv[1]' "$line" |
            cut -f1 | sed 's|/$||' | sort -u)
    else
        tm send-keys -l "$line"
        tm send-keys "$all_matches"
        tm send-keys C-t
        wait_lines $((++count))
        got=$(completed "$line" "$(sed -n "${count}p" "$lines")")
    fi
    if [ "$got" != "$want" ]; then
        echo "FAIL [$layout $shell]: '$line' completes to: ${got//$'\n'/ }, not: ${want//$'\n'/ }" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] || exit 1
echo "$shell completes $((${#cases[@]} / 2)) lines as expected ($layout install)"
