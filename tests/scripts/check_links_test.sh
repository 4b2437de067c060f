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
build() { "$cmake" --build "$work/build" --parallel 8 --target "nivex_$1_linked" >"$work/build.log" 2>&1; }

# The five layers, then the tools' layers above them, from the bottom.
layers=(platform console calendar events app tools_files tools_common tools_check tools_write
        tools_import setup)
for layer in "${layers[@]}"; do
    build "$layer" || { echo "FAIL: the clean $layer layer does not link"; cat "$work/build.log"; exit 1; }
done

# The layer whose shared object FILE is linked into, FILE, and a name that
# only a layer above defines, with its declaration: a call from each of the
# five to every one above it, from the top of the five to the tools, and
# from each of the tools' layers to those above it.
cases=(
    "platform|platform/clock.cpp|namespace nivex { void fail_with(int, std::string_view); }"
    "platform|platform/files.cpp|namespace nivex { void load_date_context(); }"
    "console|console/output.cpp|namespace nivex { void print_report(bool); }"
    "calendar|calendar/day_numbers.cpp|namespace nivex { void print_report(bool); }"
    "calendar|calendar/stamp.cpp|namespace nivex { int run(int, char**); }"
    "events|events/record.cpp|namespace nivex { void print_greeting(); }"
    "app|app/run.cpp|namespace nivex::tools { int data_directory(std::string&, std::string&); }"
    "tools_files|platform/whole_reads.cpp|namespace nivex::tools { int data_directory(std::string&, std::string&); }"
    "tools_files|platform/zones.cpp|namespace nivex::tools::setup { std::string timer_unit(); }"
    "tools_common|tools/common/escape.cpp|namespace nivex::tools { int month_read_in(std::string_view); }"
    "tools_check|tools/check/checks.cpp|namespace nivex::tools { int days_ahead(std::string_view, int&); }"
    "tools_write|tools/write/merge.cpp|namespace nivex::tools { std::string one_line(std::string_view); }"
    "tools_write|tools/write/ahead.cpp|namespace nivex::tools::setup { std::string timer_unit(); }"
    "tools_import|tools/import/dates.cpp|namespace nivex::tools::setup { std::string timer_unit(); }"
)
for case in "${cases[@]}"; do
    IFS='|' read -r layer file declaration <<<"$case"
    cp "$work/src/$file" "$work/saved"
    name=$(sed -E 's/.*[ :]([a-z_]+)\(.*/\1/' <<<"$declaration")
    # The name's address kept in a variable, so that no optimisation drops it.
    qualified=$(sed -E 's/^namespace ([a-z:]+) .*/\1/' <<<"$declaration")::$name
    printf '#include <string>\n#include <string_view>\n%s\nnamespace nivex { void* volatile upward_%s = reinterpret_cast<void*>(&%s); }\n' \
        "$declaration" "$name" "$qualified" >>"$work/src/$file"
    if build "$layer"; then
        echo "FAIL: $file links with a call of $qualified from above"
        exit 1
    fi
    grep -q "undefined reference to .*$name" "$work/build.log" ||
        { echo "FAIL: $file: not failed for $name"; cat "$work/build.log"; exit 1; }
    cp "$work/saved" "$work/src/$file"
done
echo "each layer links alone; a call up from every layer to each above it fails"
