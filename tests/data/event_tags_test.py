#!/usr/bin/env python3
"""The mix of the bundled events, from the tag table tests/data/event_tags.tsv:
every event has exactly one row and every row an event, and the shares of
kinds and regions in each half of the year, of women as subject in each
month, of Nobel events in each month, of persons and of templates over the
year stay within their limits. Skipped while the table is not there."""
import collections
import os
import re
import sys

SKIP = 77  # ctest's SKIP_RETURN_CODE
MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
KINDS = ("war", "politics", "disaster", "science", "culture", "sport", "life")
REGIONS = ("europe", "northamerica", "latam", "africa", "asia", "oceania", "none")
HALVES = (("January to June", MONTHS[:6]), ("July to December", MONTHS[6:]))

# (what, the kinds or regions counted together, at most or at least, share)
HALF_LIMITS = [
    ("war, politics and disaster", "kind", ("war", "politics", "disaster"), "most", 0.50),
    ("science", "kind", ("science",), "least", 0.20),
    ("culture", "kind", ("culture",), "least", 0.12),
    ("sport", "kind", ("sport",), "least", 0.06),
    ("life", "kind", ("life",), "least", 0.06),
    ("Europe and North America", "region", ("europe", "northamerica"), "most", 0.50),
    ("Africa", "region", ("africa",), "least", 0.10),
    ("Latin America", "region", ("latam",), "least", 0.10),
    ("Asia", "region", ("asia",), "least", 0.20),
    ("Oceania", "region", ("oceania",), "least", 0.04),
]
WOMEN_SHARE = 0.22
NOBEL_PER_MONTH = 6
EVENTS_PER_PERSON = 4
EVENTS_PER_TEMPLATE = 10
TEMPLATE_WORDS = 4

# A capitalised first word that is a common word, not a name.
COMMON = set("the a an in on at by after during with for from as two three four five six seven "
             "eight nine ten twelve some more over nearly about under".split())


def events(data_dir):
    """Every event of the month files: (month, MMDD, year, text), its
    continuation lines joined on."""
    out = []
    for month in MONTHS:
        with open(os.path.join(data_dir, "NIVEX." + month), "rb") as f:
            lines = f.read().decode("ascii").split("\r\n")[1:]
        previous = None
        for line in lines:
            if line[9:10] == "C" and previous is not None:
                previous[3] += " " + line[10:]
            elif line:
                previous = [month, line[1:5], line[5:9], line[10:]] if line[0] == "S" else None
                if previous:
                    out.append(previous)
    return [tuple(e) for e in out]


def read_tags(path):
    """The rows of the tag table, keyed by (month, MMDD, year, text40)."""
    with open(path, encoding="ascii") as f:
        rows = f.read().split("\n")
    table, faults = [], []
    for number, row in enumerate(rows[1:], 2):
        if not row.strip():
            continue
        fields = row.rstrip("\r").split("\t")
        if len(fields) < 7:
            faults.append(f"row {number}: {len(fields)} columns, not 8")
            continue
        month, mmdd, year, text40, kind, region, woman = fields[:7]
        subject = fields[7] if len(fields) > 7 else ""
        if kind not in KINDS:
            faults.append(f"row {number}: kind {kind!r}")
        if region not in REGIONS:
            faults.append(f"row {number}: region {region!r}")
        if woman not in ("yes", "no"):
            faults.append(f"row {number}: woman {woman!r}")
        table.append(((month, mmdd, year, text40), kind, region, woman == "yes", subject))
    return table, faults


def tokens(text):
    """The words of a text, lower-cased, with a slot "#" for each run of
    names and numbers."""
    out = []
    for i, word in enumerate(re.findall(r"[A-Za-z][A-Za-z'.-]*|\d[\d,.]*\w*", text)):
        word = word.rstrip(".,")
        name = word[0].isdigit() or (word[0].isupper() and not (i == 0 and word.lower() in COMMON))
        token = "#" if name else word.lower()
        if not (token == "#" and out and out[-1] == "#"):
            out.append(token)
    return out


def templates(text):
    """Every run of four words of a text, with the slots between them."""
    t = tokens(text)
    words = [i for i, token in enumerate(t) if token != "#"]
    return {" ".join(t[words[j]:words[j + TEMPLATE_WORDS - 1] + 1])
            for j in range(len(words) - TEMPLATE_WORDS + 1)}


def match(all_events, table):
    """Faults where an event has no row or more than one, or a row no event;
    and the tags of each event."""
    faults = []
    rows = collections.defaultdict(list)
    for key, *tags in table:
        rows[key].append(tags)
    keys = collections.Counter((m, d, y, t[:40]) for m, d, y, t in all_events)
    tagged = []
    for key, count in keys.items():
        found = rows.get(key, [])
        if len(found) != count:
            faults.append(f"{' '.join(key[:3])} {key[3]!r}: {len(found)} rows for {count} event(s)")
    for key in rows:
        if key not in keys:
            faults.append(f"row without an event: {' '.join(key[:3])} {key[3]!r}")
    for m, d, y, t in all_events:
        found = rows.get((m, d, y, t[:40]))
        if found:
            tagged.append(((m, d, y, t), found[0]))
    return tagged, faults


def shares(tagged):
    """Figures and faults for every limit of the mix."""
    report, faults = [], []

    def judge(label, value, bound, at):
        ok = value <= bound if at == "most" else value >= bound
        line = f"{label}: {value:.1%} (at {at} {bound:.0%})" if isinstance(bound, float) \
            else f"{label}: {value} (at {at} {bound})"
        report.append(("   " if ok else "no ") + line)
        if not ok:
            faults.append(line)

    for name, months in HALVES:
        half = [tags for (m, *_), tags in tagged if m in months]
        for label, field, values, at, bound in HALF_LIMITS:
            column = 0 if field == "kind" else 1
            count = sum(tags[column] in values for tags in half)
            judge(f"{name}, {label}", count / max(len(half), 1), bound, at)
    for month in MONTHS:
        of_month = [(event, tags) for event, tags in tagged if event[0] == month]
        women = sum(tags[2] for _, tags in of_month)
        judge(f"{month}, a woman as subject", women / max(len(of_month), 1), WOMEN_SHARE, "least")
        nobel = sum("Nobel" in event[3] for event, _ in of_month)
        judge(f"{month}, Nobel events", nobel, NOBEL_PER_MONTH, "most")
    persons = collections.Counter()
    for _, tags in tagged:
        for person in filter(None, (p.strip() for p in tags[3].split("&"))):
            persons[person] += 1
    for person, count in sorted(persons.items()):
        if count > EVENTS_PER_PERSON:
            judge(f"events with {person} as subject", count, EVENTS_PER_PERSON, "most")
    used = collections.Counter()
    for event, _ in tagged:
        used.update(templates(event[3]))
    for template, count in used.most_common():
        if count > EVENTS_PER_TEMPLATE:
            judge(f"events of the template \"{template}\"", count, EVENTS_PER_TEMPLATE, "most")
    return report, faults


def self_check():
    """The counting itself, on texts and tags made up for it."""
    wrong = []
    if templates("Marie Curie becomes the first woman to win it.") != {
            "becomes the first woman", "the first woman to", "first woman to win", "woman to win it"}:
        wrong.append("templates of a plain text")
    if templates("Utah becomes the 45th state of the United States.") != {"becomes the # state of",
                                                                          "the # state of the"}:
        wrong.append("templates across names and numbers")
    if tokens("The Act of Union joins Britain") != ["the", "#", "of", "#", "joins", "#"]:
        wrong.append("a common first word, and a run of names as one slot")
    made = [(("JAN", "0101", "1900", f"Event {i}"), ("war" if i < 6 else "science",
             "europe" if i < 6 else "asia", i < 2, "Someone" if i < 5 else "")) for i in range(10)]
    _, faults = shares(made)
    expected = {"January to June, war, politics and disaster: 60.0% (at most 50%)",
                "JAN, a woman as subject: 20.0% (at least 22%)",
                "events with Someone as subject: 5 (at most 4)"}
    if not expected <= set(faults):
        wrong.append(f"shares of a made-up table: {faults}")
    event = [("JAN", "0101", "1900", "An event")]
    _, faults = match(event, [(("JAN", "0101", "1900", "An event"), "war", "asia", False, "")] * 2)
    if not faults:
        wrong.append("an event with two rows")
    _, faults = match(event, [])
    if not faults:
        wrong.append("an event with no row")
    for what in wrong:
        print(f"check wrong: {what}")
    return len(wrong)


def main(data_dir, tags_path):
    if self_check():
        return 1
    if not os.path.exists(tags_path):
        print(f"skipped: {tags_path} is not there yet")
        return SKIP
    table, faults = read_tags(tags_path)
    tagged, unmatched = match(events(data_dir), table)
    faults += unmatched
    report, unmet = shares(tagged)
    for line in faults:
        print(line)
    print("\n".join(report))
    print(f"{len(tagged)} events tagged; {len(faults)} faults of the table, "
          f"{len(unmet)} limits not met")
    return 1 if faults or unmet else 0


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else
                  os.path.join(here, "event_tags.tsv")))
