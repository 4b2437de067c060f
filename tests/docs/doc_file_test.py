#!/usr/bin/env python3
"""NIVEX.DOC, the DOC file that the help screen names: plain ASCII in CR LF
lines that fit the screen, every option word of the help screen and every
error report of the manual page in it, its event lines passed by
nivex-check, and what it says they print printed by the program.
Usage: doc_file_test.py SOURCE_DIR NIVEX NIVEX_CHECK"""
import os
import re
import subprocess
import sys
import tempfile

source, nivex, checker = sys.argv[1:4]
failures = []

with open(os.path.join(source, "docs", "NIVEX.DOC"), "rb") as f:
    raw = f.read()

# Read beside the month files, with less or on any DOS-style screen.
if not raw.endswith(b"\r\n"):
    failures.append("the last line has no CR LF")
lines = raw.split(b"\r\n")[:-1]
for number, line in enumerate(lines, 1):
    if re.search(rb"[^\x20-\x7e]", line):
        failures.append(f"line {number} holds a byte that is no printable ASCII: {line!r}")
    if len(line) > 79:
        failures.append(f"line {number} is {len(line)} columns wide")
    if line.endswith(b" "):
        failures.append(f"line {number} ends in a blank")
doc = raw.decode("ascii", "replace").replace("\r\n", "\n")


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL,
                          env={"PATH": "/usr/bin:/bin", "TZ": "UTC", "LANG": "C"})


with tempfile.TemporaryDirectory() as work:
    # Every option word of the help screen has its entry, as the help shows it.
    help_screen = run([nivex, "HELP"], work).stdout.decode("ascii").replace("\r", "")
    words = re.findall(r"^(?:Options:)? +(\S+(?: [a-z]+)?) +- ", help_screen, re.M)
    if len(words) != 8:
        failures.append(f"the help screen's words read as {words}")
    for word in words:
        if not re.search(rf"^  {re.escape(word)}(?: or \?)? +[A-Z]", doc, re.M):
            failures.append(f"no entry for the word {word!r}")

    # The error reports are those of nivex(1), message for message.
    with open(os.path.join(source, "docs", "nivex.1"), encoding="utf-8") as f:
        manual = f.read().replace("\\e", "\\")
    listed = re.findall(r'^\.BI? "(NIV\d{3}: [^"]*?) ?"', manual, re.M)
    told = re.findall(r"^  (NIV\d{3}: .*?)(?: \.\.\.)?$", doc, re.M)
    if not listed or told != listed:
        failures.append(f"the error reports differ from nivex(1):\n{told}\n{listed}")

    # Every event line it shows as an example is one that nivex-check passes.
    examples = re.findall(r"^  ([BSR][0-9]{4}[ 0-9]{4}[ C0-9].*?)(?:   +\S.*)?$", doc, re.M)
    with open(os.path.join(work, "NIVEX.OWN"), "w", encoding="ascii") as f:
        f.write("Examples\n" + "\n".join(examples) + "\n")
    checked = run([checker, "NIVEX.OWN"], work)
    if checked.returncode != 0 or len(examples) < 10:
        failures.append(f"nivex-check on the {len(examples)} example lines:\n"
                        + checked.stdout.decode())

    # "S06281914 ..." prints "   In 1914 ...", and a continued line is indented
    # by eleven blanks, when the program reads them from a month file.
    os.remove(os.path.join(work, "NIVEX.OWN"))
    dated = re.search(r"\n  (S0628.*)\n\nprints\n\n  (   In 1914 .*)\n", doc)
    continued = re.search(r"\n  (R0314 .*)\n  (R0314 .*)\n", doc)
    cases = []
    if dated:
        cases.append(("0628", "JUN", [dated.group(1)], dated.group(2) + "\n"))
    if continued:
        first, second = continued.groups()
        cases.append(("0314", "MAR", [first, second],
                      "   " + first[10:] + "\n" + " " * 11 + second[10:] + "\n"))
    if len(cases) != 2:
        failures.append("the examples of a dated and a continued line are not there")
    for date, month, event_lines, want in cases:
        with open(os.path.join(work, f"NIVEX.{month}"), "w", encoding="ascii") as f:
            f.write("Title\n" + "".join(line + "\n" for line in event_lines))
        report = run([nivex, "NOPAUSE", date], work).stdout.decode("ascii")
        if want not in report:
            failures.append(f"nivex {date} does not print\n{want}but\n{report}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
