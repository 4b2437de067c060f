#!/usr/bin/env python3
"""Every text a user reads names the same columns, counted from 1: the guide's
table, read off its own example line, the README, nivex(1), nivex-check(1),
nivex-add(1) and nivex-check's reports on a real file.
Usage: columns_test.py SOURCE_DIR NIVEX_CHECK"""
import os
import re
import subprocess
import sys
import tempfile

source, checker = sys.argv[1], sys.argv[2]
failures = []


def read(path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return f.read()


def field_ranges(numbers):
    """[1, 2, 5, 6, 9, 10, 11] -> kind 1, date 2-5, year 6-9, flag 10, text 11."""
    kind, date_from, date_to, year_from, year_to, flag, text = numbers
    return {"kind": (kind, kind), "date": (date_from, date_to),
            "year": (year_from, year_to), "flag": (flag, flag), "text": (text, None)}


# The guide: each row's columns, cut from the example line above the table,
# give what its last cell says is there.
guide = read("docs/event-files.md")
section = guide.split("## Columns", 1)[1].split("### ", 1)[0]
example = re.search(r"```\n(?:.*\n)*?(S0628.*)\n```", section).group(1)
rows = re.findall(r"^\| (\d+)(?:–(\d+))?( on)? \| .*? \| (.*) \|$", section, re.M)
guide_numbers = []
for first, last, onwards, here in rows:
    start = int(first)
    end = None if onwards else int(last or first)
    cut = example[start - 1:end]
    want = here.split("`")[1] if "`" in here else " "
    if want.endswith(" …"):
        cut, want = cut[:len(want) - 2], want[:-2]
    if cut != want:
        failures.append(f"event-files.md: columns {first}-{last or 'on'} of the "
                        f"example hold {cut!r}, the table says {want!r}")
    guide_numbers += [start] + ([end] if last else [])
if len(guide_numbers) != 7:
    failures.append(f"event-files.md: the column table reads {guide_numbers}")
expected = field_ranges(guide_numbers) if len(guide_numbers) == 7 else None

# The other texts, each as its own sentence or list states the columns.
texts = {
    "README.md": re.search(
        r"kind letter in column (\d+).*?in columns (\d+)–(\d+).*?in columns\s+(\d+)–(\d+)"
        r".*?in column (\d+).*?text from column (\d+)", read("README.md"), re.S),
    "docs/nivex.1": re.search(
        r"counted from 1[^\n]*\n(?:.*\n)*?\.B (\d+)\nthe kind:(?:.*\n)*?\.B (\d+)\\-(\d+)\n"
        r"the date:(?:.*\n)*?\.B (\d+)\\-(\d+)\nfor(?:.*\n)*?\.B (\d+)\nthe flag:"
        r"(?:.*\n)*?\.B (\d+)\\-\nthe text", read("docs/nivex.1")),
    "tools/nivex-check.1": re.search(
        r"column (\d+) is the kind letter, (\d+) to (\d+) the date\s+field, (\d+) to (\d+)"
        r" the year or a reminder's last day, (\d+) the flag and (\d+) on the", read(
            "tools/nivex-check.1")),
    "tools/nivex-add.1": re.search(
        r"in column (\d+), the date in columns (\d+) to (\d+), a year or a range's last day"
        r" in\s+columns (\d+) to (\d+), the flag in column (\d+) and the text from column"
        r" (\d+)", read("tools/nivex-add.1")),
}
for name, found in texts.items():
    if not found:
        failures.append(f"{name}: its statement of the columns is not there")
    elif expected and field_ranges([int(n) for n in found.groups()]) != expected:
        failures.append(f"{name}: columns {found.groups()}, the guide has {guide_numbers}")

# The checker points at the same columns: a flag it refuses, a kind letter
# of no section and text typed into the year columns.
if expected:
    with tempfile.TemporaryDirectory() as work:
        own = os.path.join(work, "NIVEX.OWN")
        with open(own, "w", encoding="ascii") as f:
            f.write("Title\nR1224    XBad flag\nX1224     No kind\nR1224 Buy presents\n")
        out = subprocess.run([checker, own], capture_output=True, text=True).stdout
        for line, field in ((2, "flag"), (3, "kind"), (4, "year")):
            column = expected[field][0] + (1 if field == "year" else 0)
            if f"{own}:{line}:{column}: " not in out:
                failures.append(f"nivex-check does not report line {line} at column "
                                f"{column} ({field}):\n{out}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
