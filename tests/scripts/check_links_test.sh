#!/usr/bin/env bash
# Each layer's shared object, linked with no name left unresolved, on a copy
# of the sources into which a call up the layers is put through a bare
# declaration, which no include check sees: the build of that layer fails.
# Usage: check_links_test.sh SOURCE_DIR CMAKE
set -euo pipefail
source=$1 cmake=$2

work=$(mktemp -d /tmp/nivex-links-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
# Everything but the build directories.
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/src" -xf -
"$cmake" -S "$work/src" -B "$work/build" -DNIVEX_WERROR=ON >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
build() { "$cmake" --build "$work/build" --target "nivex_$1_linked" >"$work/build.log" 2>&1; }

for layer in platform console calendar events app; do
    build "$layer" || { echo "FAIL: the clean $layer layer does not link"; cat "$work/build.log"; exit 1; }
done

# FILE in the lower layer, and a name that only a layer above defines, with
# its declaration: a call from each layer to every layer above it.
cases=(
    "platform/clock.cpp|namespace nivex { void fail_with(int, std::string_view); }|console"
    "platform/files.cpp|namespace nivex { void load_date_context(); }|calendar"
    "console/output.cpp|namespace nivex { void print_report(bool); }|events"
    "calendar/day_numbers.cpp|namespace nivex { void print_report(bool); }|events"
    "calendar/stamp.cpp|namespace nivex { int run(int, char**); }|app"
    "events/record.cpp|namespace nivex { void print_greeting(); }|app"
)
for case in "${cases[@]}"; do
    IFS='|' read -r file declaration above <<<"$case"
    layer=${file%%/*}
    cp "$work/src/$file" "$work/saved"
    name=$(sed -E 's/.* (void|int) ([a-z_]+)\(.*/\2/' <<<"$declaration")
    # The name's address kept in a variable, so that no optimisation drops it.
    printf '#include <string_view>\n%s\nnamespace nivex { void* volatile upward = reinterpret_cast<void*>(&%s); }\n' \
        "$declaration" "$name" >>"$work/src/$file"
    if build "$layer"; then
        echo "FAIL: $file links with a call of $name from $above"
        exit 1
    fi
    grep -q "undefined reference to .*$name" "$work/build.log" ||
        { echo "FAIL: $file: not failed for $name"; cat "$work/build.log"; exit 1; }
    cp "$work/saved" "$work/src/$file"
done
echo "each layer links alone; a call up from every layer to each above it fails"
