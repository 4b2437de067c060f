#!/usr/bin/env bash
# Runs the README's commands as a reader would type them: every block marked
# ```sh test, in the README's order, each in a new interactive bash (a new
# terminal, which reads what nivex-setup wrote), from the top of a copy of
# the source tree, in a fresh home with ~/.local/bin on the PATH. A block
# must end with status 0; its lines run under set -e. Every other sh block
# must say why it is not run (```sh untested: REASON), and is listed.
#
# The tree is built already: cmake's configure and build commands do
# nothing, and build/ in the copy is the tested build, moved there (its
# install scripts and the programs they install), so that the README's own
# install line installs it and its manifest is the reader's.
# The files the README supposes a reader has (exports of contacts and
# calendars) come from tests/docs/home and go into the home.
#
# As root it runs as a user id of its own with no password entry, as the
# README's commands are meant to be run (nivex-setup refuses root).
# Usage: readme_test.sh SOURCE_DIR BUILD_DIR CMAKE
set -euo pipefail
# Absolute, but spelled as CMake wrote them into the install scripts.
source=$(realpath -s "$1") build=$(realpath -s "$2") cmake=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/nivex-readme-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
home=$work/home
tree=$home/nivex
mkdir -p "$home" "$tree" "$work/blocks"

# The blocks, in order: README line, mark, then the block's lines.
awk -v out="$work/blocks" '
    function finish() { close(file); inside = 0 }
    !inside && /^ *```sh( |$)/ {
        indent = index($0, "`") - 1
        mark = substr($0, indent + 6)
        sub(/^ /, "", mark)
        count++
        file = sprintf("%s/%02d", out, count)
        printf "%d\t%s\n", NR, mark > (out "/index")
        inside = 1
        next
    }
    inside && /^ *```$/ { finish(); next }
    inside { print substr($0, indent + 1) > file }
' "$source/README.md"
[ -s "$work/blocks/index" ] || fail "the README has no sh blocks"

run=() not_run=()
while IFS=$'\t' read -r line mark; do
    number=$(printf '%02d' $((${#run[@]} + ${#not_run[@]} + 1)))
    case $mark in
    test) run+=("$number:$line") ;;
    untested:?*) not_run+=("README line $line: ${mark#untested: }") ;;
    *) fail "README line $line: mark the block \`sh test\`, or say why not: \`sh untested: REASON\`" ;;
    esac
done <"$work/blocks/index"
echo "Not run (${#not_run[@]}):"
printf '  %s\n' "${not_run[@]}"

# The copy of the source tree, without build directories or the repository
# (a file deleted but not yet committed is passed over).
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && { xargs -0 cp --parents -t "$tree" 2>/dev/null || true; })
else
    tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi
[ -f "$tree/README.md" ] || fail "the copy of the tree has no README"

# build/: the install scripts of the tested build and what they install from
# it, with its paths and the source's moved to the copy.
moved=$tree/build
while IFS= read -r -d '' script; do
    mkdir -p "$moved/$(dirname "${script#"$build"/}")"
    cp "$script" "$moved/${script#"$build"/}"
    { grep -o "\"$build/[^\"]*\"" "$script" || true; } | tr -d '"' | while IFS= read -r file; do
        [ -f "$file" ] || continue
        mkdir -p "$(dirname "$moved/${file#"$build"/}")"
        cp -p "$file" "$moved/${file#"$build"/}"
    done
done < <(find "$build" -name cmake_install.cmake -not -path '*/CMakeFiles/*' -print0)
while IFS= read -r -d '' script; do
    text=$(<"$script")
    text=${text//"$build"/"$moved"}
    text=${text//"$source"/"$tree"}
    printf '%s\n' "$text" >"$script"
done < <(find "$moved" -name cmake_install.cmake -print0)
[ -x "$moved/nivex" ] || fail "the tested build has no nivex to move"

cp -r "$source/tests/docs/home/." "$home/"

# Who runs the blocks: as root, an id with neither a password nor a group
# entry, owning the home; otherwise the user running the test.
as_reader=()
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv is not installed" >&2; exit 77; }
    reader=$((4000 + $$ % 1000))
    while getent passwd "$reader" >/dev/null || getent group "$reader" >/dev/null; do
        reader=$((reader + 1))
    done
    chown -R "$reader:$reader" "$home"
    as_reader=(setpriv "--reuid=$reader" "--regid=$reader" --clear-groups)
fi

# What every block starts with: set -e, and cmake's configure and build
# steps standing aside for the tree that is built already.
cat >"$work/prelude" <<EOF
set -e
cmake() {
    case \${1-} in
    -S | --build) echo "(built already: cmake \$*)" ;;
    *) command "$cmake" "\$@" ;;
    esac
}
cd ~/nivex
EOF

for entry in "${run[@]}"; do
    number=${entry%%:*} line=${entry#*:}
    cat "$work/prelude" "$work/blocks/$number" >"$work/blocks/$number.sh"
    chmod 644 "$work/blocks/$number.sh"
    echo "== README line $line:"
    sed 's/^/   $ /' "$work/blocks/$number"
    status=0
    (cd "$home" && env -i HOME="$home" USER=reader SHELL=/bin/bash TERM=dumb LANG=C.UTF-8 \
        PATH="$home/.local/bin:/usr/local/bin:/usr/bin:/bin" \
        "${as_reader[@]}" bash -i "$work/blocks/$number.sh") </dev/null >"$work/out" 2>&1 ||
        status=$?
    # bash -i without a terminal says so; nothing else of the shell's is kept out.
    grep -v -e '^bash: cannot set terminal process group' -e '^bash: no job control' "$work/out" |
        sed 's/^/     /' || true
    if [ "$status" != 0 ] && grep -q 'built without libical' "$work/out"; then
        echo "skipped: this build of nivex-import cannot read iCalendar files" >&2
        exit 77
    fi
    [ "$status" = 0 ] || fail "the block at README line $line ended with status $status"
done
echo "${#run[@]} README blocks ran, ${#not_run[@]} not run"
