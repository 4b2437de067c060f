#!/usr/bin/env python3
"""Every record of the month files is in our own words: no run of six words
of its text (with its continuation lines) stands in any entry of Debian's
calendar files (with theirs). Words are compared lower-cased, letters and
digits only."""
import os
import re
import sys

RUN = 6
SKIP = 77  # ctest's SKIP_RETURN_CODE


def words(text):
    return re.findall(r"[a-z0-9]+", text.lower())


def runs(text):
    w = words(text)
    return {tuple(w[i:i + RUN]) for i in range(len(w) - RUN + 1)}


def debian_runs(root):
    seen = set()
    for folder, _, names in os.walk(root):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                text = f.read().decode("utf-8", "replace")
            for entry in entries(text):
                seen |= runs(entry)
    return seen


def entries(text):
    """The text of each entry, its continuation lines (those that start with
    a tab) joined on, so that a run across a wrap is seen."""
    out = []
    for line in text.splitlines():
        if line.startswith("\t") and out:
            out[-1] += " " + line[1:]
        else:
            out.append(line.split("\t", 1)[-1])
    return out


def records(path):
    """(line number, text) per record, continuation lines joined on."""
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")[1:]
    out = []
    for number, line in enumerate(lines, 2):
        if line[9:10] == "C" and out:
            out[-1] = (out[-1][0], out[-1][1] + " " + line[10:])
        elif line:
            out.append((number, line[10:]))
    return out


def main(data_dir, calendar_dir):
    joined = entries("01/02\tCanada and the United States agree to save\n\tNiagara Falls, 1929\n")
    if joined != ["Canada and the United States agree to save Niagara Falls, 1929"]:
        print(f"continuation lines not joined: {joined}")
        return 1
    if not os.path.isdir(calendar_dir):
        print(f"skipped: {calendar_dir} is missing (Debian's calendar package)")
        return SKIP
    theirs = debian_runs(calendar_dir)
    found = 0
    for name in sorted(os.listdir(data_dir)):
        for number, text in records(os.path.join(data_dir, name)):
            shared = runs(text) & theirs
            if shared:
                found += 1
                print(f"{name}:{number}: shares \"{' '.join(min(shared))}\": {text}")
    print(f"{found} records share a run of {RUN} words with Debian's calendar files")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/usr/share/calendar"))
