#!/usr/bin/env bash
# check-layers.sh [DIR]: fails, naming each offending line, when a source file
# includes a header of a layer above its own. The layers, from the bottom:
# platform, console, calendar, events, app; then the tools' own: files (the
# part of platform/ that only the tools link, as tools/CMakeLists.txt lists
# it), tools/common, tools/check, tools/write, and on it tools/import,
# tools/add and tools/setup, none of which includes another; tests/, fuzz/
# and bench/ sit above them all and none of the layers may include them.
#
# Every file on disk is read, tracked by git or not: all files of the five
# layers, and the C++ files of the folders on top and at the top of the
# tree (tests and fuzz targets too). An include is read as the compiler
# reads it: "..." and <...>, after comments and line splices, with `..` and
# links resolved, "..." first beside the including file, then from the top
# of the tree (the one include directory). An include of a macro cannot be
# judged and fails too.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

exec python3 - <<'EOF'
import os
import re
import sys

CORE = ["platform", "console", "calendar", "events", "app"]
# From the bottom; the layers of one rank do not include each other.
LAYERS = [[name] for name in CORE] + [["tools/files"], ["tools/common"], ["tools/check"],
                                      ["tools/write"], ["tools/import", "tools/add", "tools/setup"]]
RANK = {name: i + 1 for i, group in enumerate(LAYERS) for name in group}
TOP = len(LAYERS) + 1  # tests, fuzz, bench and anything else
JUDGED = set(CORE) | {"tools", "tests", "fuzz", "bench"}
CPP = (".cpp", ".hpp", ".h", ".cc", ".cxx", ".hh", ".hxx", ".ipp", ".inc", ".tpp")
ROOT = os.path.realpath(".")


def tools_files():
    """The platform files that only the tools link, by the list that builds them."""
    try:
        with open("tools/CMakeLists.txt", encoding="utf-8") as f:
            listed = re.search(r"set\(nivex_tools_files_sources(.*?)\)", f.read(), re.S)
    except OSError:
        return set()
    names = re.findall(r"/(platform/\w+)\.cpp", listed.group(1)) if listed else []
    return {name + ext for name in names for ext in (".cpp", ".hpp")}


TOOLS_FILES = tools_files()


def layer_of(relative):
    if relative in TOOLS_FILES:
        return "tools/files"
    parts = relative.split("/")
    if parts[0] == "tools" and len(parts) > 2 and "tools/" + parts[1] in RANK:
        return "tools/" + parts[1]
    return parts[0] if parts[0] in RANK else None


def rank_of(relative):
    return RANK.get(layer_of(relative), TOP)


def above(path, source):
    """Whether `path` is of a layer above that of `source`, or a neighbour of its rank."""
    own, theirs = rank_of(source), rank_of(path)
    return theirs > own or (theirs == own < TOP and layer_of(path) != layer_of(source))


def sources():
    """Every file of the five layers, and the C++ files of the folders on top."""
    for name in sorted(os.listdir(".")):
        if os.path.isfile(name) and name.endswith(CPP):
            yield name
    for folder in sorted(JUDGED):
        for top, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(top, name)
                if folder in RANK or path.endswith(CPP):
                    yield path


def spliced(text):
    """The text with backslash-newlines taken out, and the line of each byte."""
    out, lines, line, i = [], [], 1, 0
    while i < len(text):
        splice = re.match(r"\\[ \t]*\r?\n", text[i:i + 260])
        if splice:
            i += splice.end()
            line += 1
            continue
        out.append(text[i])
        lines.append(line)
        line += text[i] == "\n"
        i += 1
    return "".join(out), lines


RAW = re.compile(r'(?:u8|u|U|L)?R"([^ ()\\\t\n]{0,16})\(')
DIRECTIVE = re.compile(r"(?:[ \t\f\v]|/\*(?:(?!\*/)[^\n])*\*/)*"
                       r"(include_next|include|import)\b"
                       r"(?:[ \t\f\v]|/\*(?:(?!\*/)[^\n])*\*/)*")


def includes(text):
    """(line, header, angled) for each include directive; header None for a macro."""
    text, lines = spliced(text)
    i, at_line_start, n = 0, True, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            at_line_start |= "\n" in text[i:end]
            i = end
        elif c == "\n":
            at_line_start = True
            i += 1
        elif c in " \t\f\v\r":
            i += 1
        elif at_line_start and (c == "#" or text.startswith("%:", i)):
            at_line_start = False
            i += 1 if c == "#" else 2
            found = DIRECTIVE.match(text, i)
            if not found:
                continue
            i = found.end()
            line = lines[i - 1]
            closing = {'"': '"', "<": ">"}.get(text[i:i + 1])
            end = text.find(closing, i + 1) if closing else -1
            if end < 0 or "\n" in text[i:end]:
                yield line, None, False
                continue
            yield line, text[i + 1:end], closing == ">"
            i = end + 1
        else:
            at_line_start = False
            raw = RAW.match(text, i)
            if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
                end = text.find(")" + raw.group(1) + '"', raw.end())
                i = n if end < 0 else end + len(raw.group(1)) + 2
            elif c in "\"'":
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                i = j + 1
            else:
                i += 1


def in_tree(path):
    """The path relative to the tree's top with links resolved, or None outside it."""
    real = os.path.realpath(path)
    if real != ROOT and not real.startswith(ROOT + "/"):
        return None
    return os.path.relpath(real, ROOT)


def target(source, header, angled):
    if not angled:
        beside = os.path.join(os.path.dirname(source), header)
        if os.path.isfile(beside):
            return in_tree(beside)
    if os.path.isfile(header):
        return in_tree(header)
    # A header that is nowhere: judged by its name, unless it is no project path.
    name = os.path.normpath(header)
    return name if name.split("/", 1)[0] in JUDGED else None


bad = 0
if not TOOLS_FILES:
    print("check-layers.sh: tools/CMakeLists.txt lists no nivex_tools_files_sources")
    bad = 1
for source in sources():
    try:
        with open(source, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
    except OSError as e:
        print(f"{source}: cannot be read: {e.strerror}")
        bad = 1
        continue
    for line, header, angled in includes(text):
        if header is None:
            print(f"{source}:{line}: includes a header named by a macro, which this check cannot judge")
            bad = 1
            continue
        path = target(source, header, angled)
        if path is not None and path.split("/", 1)[0] in JUDGED and above(path, source):
            named = header if path == header else f"{header} ({path})"
            print(f"{source}:{line}: includes {named}, a layer above its own or beside it")
            bad = 1
if bad:
    print("check-layers.sh: an include points up the layers or cannot be judged", file=sys.stderr)
sys.exit(bad)
EOF
