#!/usr/bin/env bash
# check-layers.sh [DIR]: fails, naming each offending line, when a source file
# of the program includes a header of a layer above its own. The layers, from
# the top: app, events, calendar, console, platform; tools/, tests/, fuzz/ and
# bench/ sit above them all and none of the five may include them.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

git ls-files -- '*.cpp' '*.hpp' | xargs awk '
BEGIN {
    split("platform console calendar events app", order, " ")
    for (i in order) rank[order[i]] = i
    rank["tools"] = rank["tests"] = rank["fuzz"] = rank["bench"] = 6
}
FNR == 1 { split(FILENAME, parts, "/"); own = parts[1] in rank ? rank[parts[1]] : 6 }
/^[ \t]*#[ \t]*include[ \t]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header)
    sub(/".*/, "", header)
    split(header, parts, "/")
    if (parts[1] in rank && rank[parts[1]] > own) {
        printf "%s:%d: includes %s, a layer above its own\n", FILENAME, FNR, header
        bad = 1
    }
}
END { exit bad }' || { echo "check-layers.sh: an include points up the layers" >&2; exit 1; }
