#!/usr/bin/env bash
# scripts/check-layers.sh on a copy of the sources, a git repository of its
# own, with one upward include put in a way that once slipped past it.
# Usage: check_layers_test.sh CASE SOURCE_DIR
set -euo pipefail
case_name=$1 source=$2

work=$(mktemp -d /tmp/nivex-layers-XXXXXX)
trap 'rm -rf "$work"' EXIT
for folder in app events calendar console platform tools tests fuzz bench scripts; do
    cp -R "$source/$folder" "$work/"
done
cd "$work"
git init -q .
git add -A
git -c user.name=test -c user.email=test@invalid commit -qm sources

case $case_name in
Clean) expected=0 ;;
AngledInclude)
    echo '#include <app/options.hpp>' >>platform/files.cpp
    expected=1
    ;;
ParentInclude)
    echo '#include "../app/options.hpp"' >>platform/files.cpp
    expected=1
    ;;
UntrackedFile)
    echo '#include "app/options.hpp"' >platform/extra.cpp
    expected=1
    ;;
MacroInclude)
    printf '#define NIVEX_HEADER "app/options.hpp"\n#include NIVEX_HEADER\n' >>platform/files.cpp
    expected=1
    ;;
CoreIncludesToolsFiles)
    echo '#include "platform/whole_reads.hpp"' >>platform/files.cpp
    expected=1
    ;;
ToolsInclude)
    echo '#include "tools/check/day_counts.hpp"' >>tools/common/escape.cpp
    expected=1
    ;;
ToolsNeighbourInclude)
    echo '#include "tools/import/text.hpp"' >>tools/setup/run.cpp
    expected=1
    ;;
*)
    echo "no case $case_name" >&2
    exit 2
    ;;
esac

status=0
scripts/check-layers.sh >"$work/out" 2>&1 || status=$?
if [ "$status" != "$expected" ]; then
    echo "FAIL [$case_name]: status $status, expected $expected" >&2
    cat "$work/out" >&2
    exit 1
fi
# A failure names the line.
if [ "$expected" = 1 ] && ! grep -q '^[a-z]*/\([a-z]*/\)\?[a-z_]*\.cpp:[0-9]*: includes' "$work/out"; then
    echo "FAIL [$case_name]: no offending line named" >&2
    cat "$work/out" >&2
    exit 1
fi
