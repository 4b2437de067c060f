#!/usr/bin/env python3
"""The house style of the month files, where a program can tell: birthdays
in the present tense, no quoted titles, the decided spellings, metric units
first, offices written by one rule and carrying their years, Old Style dates
in one form and right, and nothing that will age."""
import datetime
import os
import re
import sys

MONTHS = ("January February March April May June July August September "
          "October November December").split()

# Words of a spelling the files do not use, and the one they do.
SPELLINGS = [
    (r"Washington, DC\b", "Washington, D.C."),
    (r"\bNanking\b", "Nanjing"),
    (r"\bPeking\b", "Beijing"),
    (r"\bKiev\b", "Kyiv"),
    (r"\bSt\. ", "St without a full stop"),
    (r"\bSt Petersburg\b", "Saint Petersburg"),
    (r"\bKing Jr\b(?!\.)", "King Jr."),
    (r"Shelly-Ann Fraser(?!-Pryce)", "Shelly-Ann Fraser-Pryce"),
    (r"\bGodel\b", "Goedel"),
    (r"\bOtzi\b", "Oetzi"),
    (r"\bDurer\b", "Duerer"),
    (r"\bGokcen\b", "Goekcen"),
    (r"\bBjork\b", "Bjoerk"),
    (r"\bSchrodinger\b", "Schroedinger"),
    (r"\bRontgen\b", "Roentgen"),
]

OFFICE = (r"president|prime minister|chancellor|premier|chief minister|governor"
          r"|secretary-general|king|queen|emperor|empress|tsar|sultan|pope")
# A past-tense verb right after "who" (with an adverb between at most).
PAST = re.compile(
    r"\bwho (?:\w+ly |also |later |first |then |once )?"
    r"(\w+(?<!e)ed|\w+ied|\w+eed(?<!need)(?<!feed)(?<!succeed)(?<!proceed)"
    r"|was|were|had|wrote|led|won|made|became|ran|took|gave|saw|sang|built"
    r"|drew|found|flew|fought|began|rose|broke|brought|taught|thought|held"
    r"|met|sent|spent|stood|told|came|went|did|lost|left|drove|swam|spoke"
    r"|struck|threw|understood|withdrew|knew|grew|bore|wore|overcame|beat)\b")
QUOTED_TITLE = re.compile(
    r'"[^"]*"\s+(speech|song|album|film|novel|poem|book|painting|opera|'
    r'essay|address|sermon|play|single|hymn|musical|letter)\b|'
    r'\b(speech|song|album|film|novel|poem|book|painting|opera|essay|'
    r'sermon|play|single|hymn|musical)\s+"')
IMPERIAL = re.compile(r"\b\d[\d,.]*\s*(mph|miles?|feet|foot|ft|inch(es)?|yards?"
                      r"|pounds|lbs?|acres|gallons|tons)\b")
METRIC_SHORT = re.compile(r"\b\d[\d,.]*\s*(m|km|kg|cm)\b(?!/)")
LOWER_NAMED = re.compile(r"\b(" + OFFICE + r") of (the )?[A-Z]")
LOWER_TITLE = re.compile(r"\b(" + OFFICE + r") (?!of\b)([A-Z][a-z]|[A-Z]\.)")
CAPITAL_PLAIN = re.compile(r"\b(President|Prime Minister|Chancellor|Premier"
                           r"|King|Queen|Emperor|Empress) (from|in) \d")
YEARS_BARE = re.compile(r"(?<!from )(?<!between )(?<!-)\b\d{4} to \d{4}\b")
# An office the person holds: not one before another person's name ("wife
# of President John Adams"), not a nickname in quotation marks.
OFFICE_HELD = re.compile(
    r"\b([Pp]resident|[Pp]rime [Mm]inister|[Cc]hancellor|[Pp]remier"
    r"|[Cc]hief [Mm]inister|[Ss]ecretary-[Gg]eneral|[Gg]overnor-[Gg]eneral"
    r"|[Tt]sar|[Ss]ultan)\b(?! [A-Z])"
    r"|\b(King|Queen|Emperor|Empress|Pharaoh) of"
    r"|\b(king|queen|emperor|empress|pharaoh)\b")
OFFICE_YEARS = re.compile(r"\b(from|in|between) \d{1,4}\b")
STATE = re.compile(r"\bthe \d+(st|nd|rd|th) state\b(?! of the United States)")
AGING = re.compile(r"\b(so far|still|currently|latest|newest|ever recorded)\b"
                   r"|(?<!then )\bthe (world's )?(tallest|largest|biggest|"
                   r"strongest|fastest) \w+ (ever|in the world)\b")
OLD_STYLE = re.compile(r"\(Old Style: (\d{1,2}) (" + "|".join(MONTHS) +
                       r") (\d{4})\)\.$")
# Born under the Julian calendar, by the nationality a birthday names: the
# British Isles and their colonies until 14 September 1752, Russia until 14
# February 1918.
JULIAN_BIRTH = [
    (re.compile(r"^[^,]*, (English|British|Scottish|Welsh|Irish|American)\b(?!-born)"),
     datetime.date(1583, 1, 1), datetime.date(1752, 9, 14)),
    (re.compile(r"^[^,]*, Russian\b(?!-born)"), datetime.date(1583, 1, 1),
     datetime.date(1918, 2, 14)),
]


def records(path):
    """(line number, kind, date, year, text) per record, its continuation
    lines joined on."""
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")[1:]
    out = []
    for number, line in enumerate(lines, 2):
        if line[9:10] == "C" and out:
            out[-1][4] += " " + line[10:]
        elif line:
            out.append([number, line[0], line[1:5], line[5:9], line[10:]])
    return out


def julian_to_gregorian(day, month, year):
    """The Gregorian date of a Julian one (years from 1 January)."""
    a = (14 - month) // 12
    y = year + 4800 - a
    m = month + 12 * a - 3
    jdn = day + (153 * m + 2) // 5 + 365 * y + y // 4 - 32083
    return datetime.date.fromordinal(jdn - 1721425)


def old_style_faults(kind, date, year, text):
    faults = []
    marked = "Old Style" in text or "O.S." in text
    if marked:
        found = OLD_STYLE.search(text)
        if not found:
            return ["Old Style not in the form (Old Style: D Month YYYY)."]
        julian = julian_to_gregorian(int(found[1]), MONTHS.index(found[2]) + 1,
                                     int(found[3]))
        if julian.strftime("%m%d") != date or str(julian.year) != year:
            faults.append(f"Old Style {found[1]} {found[2]} {found[3]} is "
                          f"{julian.isoformat()} in the modern calendar")
    elif kind == "B" and year.isdigit():
        born = datetime.date(int(year), int(date[:2]), int(date[2:]))
        for nation, first, last in JULIAN_BIRTH:
            if nation.search(text) and first <= born < last:
                faults.append("born under the Julian calendar: add "
                              "(Old Style: D Month YYYY)")
    return faults


def faults_of(kind, date, year, text):
    """What the house style finds wrong with one record."""
    found = []

    def check(pattern, what):
        match = re.search(pattern, text) if isinstance(pattern, str) else pattern.search(text)
        if match:
            found.append(f"{what}: \"{match[0]}\"")

    if kind == "B":
        check(PAST, "past tense in a birthday")
        held = OFFICE_HELD.search(re.sub(r'"[^"]*"', "", text))
        if held and not OFFICE_YEARS.search(text):
            found.append(f"office without its years: \"{held[0]}\"")
    check(QUOTED_TITLE, "a title in quotation marks")
    for pattern, better in SPELLINGS:
        check(pattern, f"spelt {better} in these files")
    unbracketed = re.sub(r"\([^)]*\)", "", text)
    match = IMPERIAL.search(unbracketed)
    if match:
        found.append(f"imperial unit outside brackets: \"{match[0]}\"")
    check(METRIC_SHORT, "unit abbreviated (write it in full)")
    check(LOWER_NAMED, "named office in lower case")
    check(LOWER_TITLE, "title before a name in lower case")
    check(CAPITAL_PLAIN, "plain office with a capital")
    check(YEARS_BARE, "years of office without \"from\"")
    check(STATE, "a state of which country")
    check(AGING, "a text that will age")
    found += old_style_faults(kind, date, year, text)
    return found


# The checks themselves: each faulty record is caught, each sound one passes.
CASES = [
    ("B", "0212", "1809", "Charles Darwin, English naturalist who explained evolution.", "past tense"),
    ("S", "0828", "1963", 'King gives his "I Have a Dream" speech.', "quotation marks"),
    ("S", "0617", "1972", "Burglars are arrested in Washington, DC.", "Washington, D.C."),
    ("S", "0829", "1842", "The Treaty of Nanking ends the war.", "Nanjing"),
    ("B", "1227", "1986", "Shelly-Ann Fraser, Jamaican sprinter.", "Fraser-Pryce"),
    ("B", "0428", "1906", "Kurt Godel, Austrian logician.", "Goedel"),
    ("S", "0703", "1938", "Mallard sets a record of 126 mph.", "imperial"),
    ("B", "0904", "1937", "Dawn Fraser, three times Olympic 100 m champion.", "abbreviated"),
    ("B", "1109", "1958", "Someone, president of Ghana from 1960 to 1966.", "lower case"),
    ("S", "1104", "1995", "Israeli prime minister Yitzhak Rabin is shot.", "lower case"),
    ("B", "0911", "1934", "Elizabeth I, Queen of England and Ireland.", "without its years"),
    ("B", "0311", "1916", "Harold Wilson, prime minister, 1964 to 1970.", "without \"from\""),
    ("S", "1031", "1864", "Nevada becomes the 36th state.", "which country"),
    ("S", "0522", "1960", "The strongest earthquake ever recorded strikes.", "will age"),
    ("B", "0727", "1723", "Joshua Reynolds, English painter (16 July, Old Style).", "form"),
    ("B", "0104", "1643", "Isaac Newton, English physicist (Old Style: 24 December 1642).", "modern calendar"),
    ("B", "0222", "1732", "John Smith, American farmer.", "Julian calendar"),
    ("B", "0104", "1643", "Isaac Newton, English physicist (Old Style: 25 December 1642).", ""),
    ("B", "0124", "0076", "Hadrian, Roman emperor from 117 to 138.", ""),
    ("B", "0108", "1935", 'Elvis Presley, American singer, "the King of Rock and Roll".', ""),
    ("S", "0120", "1961", "US President John F. Kennedy takes office.", ""),
    ("B", "0201", "1931", "Boris Yeltsin, first President of Russia, from 1991 to 1999.", ""),
    ("S", "0703", "1938", "Mallard sets a record of 203 km/h (126 mph).", ""),
]


def self_check():
    wrong = 0
    for kind, date, year, text, fault in CASES:
        found = " / ".join(faults_of(kind, date, year, text))
        if (fault and fault not in found) or (not fault and found):
            wrong += 1
            print(f"check wrong on {text!r}: expected {fault or 'no fault'}, found {found or 'none'}")
    return wrong


def main(data_dir):
    total = self_check()
    for name in sorted(os.listdir(data_dir)):
        if not name.startswith("NIVEX."):
            continue
        for number, kind, date, year, text in records(os.path.join(data_dir, name)):
            for fault in faults_of(kind, date, year, text):
                total += 1
                print(f"{name}:{number}: {fault}: {text}")
    print(f"{total} faults of the house style")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
