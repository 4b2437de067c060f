#!/usr/bin/env python3
"""The house style of the month files, where a program can tell: records
in the present tense, birthdays that name a nationality, no quoted titles or
speeches, the decided spellings and names, today's name beside a place that
has since changed, metric units first, offices written by one rule and
carrying their years, Old Style dates in one form, right and present where a
party kept the Julian calendar, no stock almanac phrases, and nothing that
will age."""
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
    # A person goes by one name in every file.
    (r"(?<!Amelia )\bEarhart\b", "Amelia Earhart, never the surname alone"),
    (r"\bHarold Godwinson\b", "Harold II"),
    (r"\bGalileo\b(?! Galilei| spacecraft| probe)", "Galileo Galilei"),
]

# A place of a state that has since changed, or that has been renamed, and
# the name of today that a record naming it carries: "(today in Namibia)".
TODAY_IN = [
    ("South West Africa", "Namibia"),
    ("Tanganyika", "Tanzania"),
    ("Zanzibar", "Tanzania"),
    ("Skopje", "North Macedonia"),
    ("Natal", "South Africa"),
    ("Pietermaritzburg", "South Africa"),
    ("Isandlwana", "South Africa"),
    ("Zululand", "South Africa"),
    ("Dutch East Indies", "Indonesia"),
    ("Ukrainian SSR", "Ukraine"),
    ("Tripolitania", "Libya"),
    ("Upper Volta", "Burkina Faso"),
    ("Dahomey", "Benin"),
    ("Ceylon", "Sri Lanka"),
    ("Gold Coast", "Ghana"),
    ("Rhodesia", "Zimbabwe"),
    ("Banda Oriental", "Uruguay"),
    ("Peiping", "Beijing"),
    ("Saint-Domingue", "Haiti"),
]

# The words that give a birthday its nationality: a country's or a people's,
# or a state's of the time (Roman, Ottoman). A hyphenated one ("Polish-born",
# "Lebanese-American") is found by its first part.
NATIONALITIES = """
    Afghan Albanian Algerian American Andorran Angolan Antiguan Argentine
    Armenian Australian Austrian Austro-Hungarian Azerbaijani Bahamian
    Bahraini Bangladeshi Barbadian Belarusian Belgian Belizean Beninese
    Bhutanese Bissau-Guinean Bolivian Bosnian Botswanan Brazilian British
    Bulgarian Burkinabe Burmese Burundian Cambodian Cameroonian Canadian
    Chadian Chilean Chinese Colombian Congolese Croatian Cuban Cypriot Czech
    Danish Djiboutian Dominican Dutch Ecuadorian Egyptian Emirati English
    Eritrean Estonian Ethiopian Fijian Filipino Finnish French Gabonese
    Gambian Georgian German Ghanaian Greek Grenadian Guatemalan Guinean
    Guyanese Haitian Honduran Hungarian Icelandic Indian Indonesian Iranian
    Iraqi Irish Israeli Italian Ivorian Jamaican Japanese Jordanian Kazakh
    Kenyan Korean Kuwaiti Kyrgyz Lao Latvian Lebanese Liberian Libyan
    Lithuanian Luxembourgish Malagasy Malawian Malaysian Maldivian Malian
    Maltese Mauritanian Mauritian Mexican Moldovan Mongolian Montenegrin
    Moroccan Mozambican Namibian Nepalese Nicaraguan Nigerian Nigerien
    Norwegian Omani Pakistani Palestinian Panamanian Paraguayan Peruvian
    Philippine Polish Portuguese Qatari Romanian Russian Rwandan Salvadoran
    Samoan Saudi Scottish Senegalese Serbian Singaporean Slovak Slovenian
    Somali Spanish Sudanese Surinamese Swazi Swedish Swiss Syrian Taiwanese
    Tajik Tanzanian Thai Tibetan Togolese Tongan Trinidadian Tunisian Turkish
    Turkmen Ugandan Ukrainian Uruguayan Uzbek Venezuelan Vietnamese Welsh
    Yemeni Zambian Zimbabwean US
    Aboriginal Alsatian Athenian Aymara Aztec Basque Bavarian Bengali
    Bohemian Byzantine Castilian Catalan Cherokee Flemish Florentine Genevan
    Guadeloupean Hawaiian Inca Javanese K'iche' Kurdish Maori Mughal Ottoman
    Persian Prussian Punjabi Roman Saxon Siamese Soviet Tamil Venetian
    Yoruba Zapotec Zulu
""".split() + ["Cape Verdean", "Costa Rican", "Hong Kong", "New Zealand",
               "Northern Irish", "Puerto Rican", "Sierra Leonean", "South African",
               "South Korean", "North Korean", "Sri Lankan", "St Lucian"]
NATIONALITY = re.compile(
    r"\b(" + "|".join(sorted(NATIONALITIES, key=len, reverse=True)) + r")(?![\w'])")

OF_PLACE = re.compile(r"\b(?:of|in|from|to|at|for) (?:the )?$")

OFFICE = (r"president|prime minister|chancellor|premier|chief minister|governor"
          r"|secretary-general|king|queen|emperor|empress|tsar|sultan|pope")
# A past-tense verb right after "who" or "that" (with an adverb between at
# most), in a record told in the present.
PAST = re.compile(
    r"\b(?:who|that) (?:\w+ly |also |later |first |then |once )?"
    r"(\w+(?<!e)ed|\w+ied|\w+eed(?<!need)(?<!feed)(?<!succeed)(?<!proceed)"
    r"|was|were|had|wrote|led|won|made|became|ran|took|gave|saw|sang|built"
    r"|drew|found|flew|fought|began|rose|broke|brought|taught|thought|held"
    r"|met|sent|spent|stood|told|came|went|did|lost|left|drove|swam|spoke"
    r"|struck|threw|understood|withdrew|knew|grew|bore|wore|overcame|beat)\b")
# A speech is told, not quoted: a quotation that opens with a capital after a
# verb of speaking, or a title straight after the word for a talk.
QUOTED_SPEECH = re.compile(
    r'\b(declares|tells|says|announces|proclaims|cries|urges|asks)\b[^"]*"[A-Z]'
    r"|\b(talk|lecture|speech|sermon) (?!in\b|at\b|on\b|to\b)[A-Z]")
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
# An office that describes, written with a capital: "as President", "its
# first Prime Minister", "India's first Deputy Prime Minister".
CAPITAL_DESCRIBING = re.compile(
    r"\b(?:as|its|his|her|their|\w+'s) (?:first |last |new |former )?"
    r"((?:Deputy )?(?:President|Prime Minister|Chancellor|Premier|King|Queen"
    r"|Emperor|Empress|Tsar|Sultan|Governor))\b(?! of\b)(?! [A-Z])")
# An office a person still holds, dated "in YEAR" as if it were one year.
OFFICE_IN_YEAR = re.compile(r"\b(?:becomes|elected|appointed)\b[^,]* in \d{4}\b"
                            r"|\bin \d{4},? (?:as )?the first\b")
YEARS_BARE = re.compile(r"(?<!from )(?<!between )(?<!-)\b\d{4} to \d{4}\b")
# An office the person holds: not one before another person's name ("wife
# of President John Adams"), not a nickname in quotation marks.
OFFICE_HELD = re.compile(
    r"\b([Pp]resident|[Pp]rime [Mm]inister|[Cc]hancellor|[Pp]remier"
    r"|[Cc]hief [Mm]inister|[Ss]ecretary-[Gg]eneral|[Gg]overnor-[Gg]eneral"
    r"|[Tt]sar|[Ss]ultan)\b(?! [A-Z])"
    r"|\b(King|Queen|Emperor|Empress|Pharaoh) of"
    r"|\b(king|queen|emperor|empress|pharaoh)\b"
    r"|\b[Cc]abinet [Mm]inister\b|\b[Mm]inister (?:of|for)\b|\b[Hh]igh [Cc]ommissioner\b"
    r"|\b[Ss]peaker of")
OFFICE_YEARS = re.compile(r"\b(from|in|between) \d{1,4}\b")
STATE = re.compile(r"\bthe \d+(st|nd|rd|th) state\b(?! of the United States)")
AGING = re.compile(r"\b(so far|still|currently|latest|newest|ever recorded)\b"
                   r"|(?<!then )\bthe (world's )?(tallest|largest|biggest|"
                   r"strongest|fastest) \w+ (ever|in the world)\b")
# Stock almanac wording: say what happened, not the formula.
STOCK = re.compile(r"\b(is granted a patent|receives a (US )?patent|(is|are) burned at the stake"
                   r"|is assassinated\.$|hits his \d+\w\w home run|scores \d+ points in a single)")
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


# States that kept the Julian calendar into modern times, the words that
# name one in a record, and the first Gregorian day there. An event in which
# one of them takes part stands on its Gregorian day and carries the Julian
# one as its Old Style mark; a declaration that another state makes alone
# ("declares war on Serbia", "declares its independence from Russia") does
# not make it a party.
JULIAN_STATES = [
    (re.compile(r"\b(Russia|Russian|Russo-|Tsar|Moscow|Saint Petersburg|Petrograd)"),
     datetime.date(1918, 2, 14)),
    (re.compile(r"\b(Greece|Greek|Athens)\b"), datetime.date(1923, 3, 1)),
    (re.compile(r"\b(Serbia|Serbian|Montenegro)\b"), datetime.date(1919, 1, 28)),
    (re.compile(r"\b(Bulgaria|Bulgarian)\b"), datetime.date(1916, 4, 14)),
    (re.compile(r"\b(Romania|Romanian)\b"), datetime.date(1919, 4, 14)),
]
ONE_SIDED = re.compile(r"\bdeclares (war on|(its )?independence from)\b")
GREGORIAN_REFORM = datetime.date(1582, 10, 15)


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
    elif kind == "S" and year.isdigit():
        day = datetime.date(int(year), int(date[:2]), int(date[2:]))
        for state, switch in JULIAN_STATES:
            if (state.search(text) and not ONE_SIDED.search(text)
                    and GREGORIAN_REFORM <= day < switch):
                faults.append("a party on the Julian calendar: add "
                              "(Old Style: D Month YYYY)")
                break
    return faults


def faults_of(kind, date, year, text):
    """What the house style finds wrong with one record."""
    found = []

    def check(pattern, what):
        match = re.search(pattern, text) if isinstance(pattern, str) else pattern.search(text)
        if match:
            found.append(f"{what}: \"{match[0]}\"")

    check(PAST, "past tense in a record told in the present")
    if kind == "B":
        held = OFFICE_HELD.search(re.sub(r'"[^"]*"', "", text))
        if held and not OFFICE_YEARS.search(text):
            found.append(f"office without its years: \"{held[0]}\"")
        check(OFFICE_IN_YEAR, "an office held on, dated \"in\" (write \"from\")")
        standing = text.split(", ", 1)[1] if ", " in text else ""
        # The nationality describes the person: not the country of an office
        # or a movement ("Prime Minister of New Zealand", "leader of the
        # Soviet Union", "of the Indian National Army").
        if not any(not OF_PLACE.search(standing[:m.start()])
                   for m in NATIONALITY.finditer(standing)):
            found.append("a birthday that names no nationality")
    check(QUOTED_TITLE, "a title in quotation marks")
    check(QUOTED_SPEECH, "a speech quoted or named by its title")
    for place, today in TODAY_IN:
        if re.search(r"\b" + place + r"\b", text) and today not in text:
            found.append(f"{place} without its name of today, {today}")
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
    check(CAPITAL_DESCRIBING, "an office that describes, with a capital")
    check(YEARS_BARE, "years of office without \"from\"")
    check(STATE, "a state of which country")
    check(AGING, "a text that will age")
    check(STOCK, "stock almanac wording")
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
    ("B", "0201", "1931", "Boris Yeltsin, Russian statesman, the first President of Russia, from 1991 to 1999.", ""),
    ("B", "0105", "1928", "Zulfikar Ali Bhutto, Prime Minister of Pakistan from 1973 to 1977.", "no nationality"),
    ("B", "0328", "1868", "Maxim Gorky, writer born in Nizhny Novgorod.", "no nationality"),
    ("B", "1203", "1857", "Joseph Conrad, Polish-British novelist.", ""),
    ("B", "1122", "1890", "Someone, Lebanese-American poet.", ""),
    ("B", "0310", "1847", "Kate Sheppard, leader of the campaign for women's votes.", "no nationality"),
    ("B", "0226", "1950", "Helen Clark, Prime Minister of New Zealand from 1999 to 2008.", "no nationality"),
    ("B", "0123", "1897", "Subhas Chandra Bose, leader of the Indian National Army.", "no nationality"),
    ("S", "1208", "1911", "Marie Curie, who won the prize before, wins again.", "past tense"),
    ("S", "0115", "2009", "A jet that lost both engines lands on the Hudson.", "past tense"),
    ("S", "0626", "1963", 'Kennedy declares "Ich bin ein Berliner" in West Berlin.', "speech quoted"),
    ("S", "1229", "1959", "Richard Feynman gives his talk Plenty of Room at the Bottom.", "speech quoted"),
    ("S", "0305", "1946", 'Winston Churchill speaks of an "iron curtain" in Fulton.', ""),
    ("S", "0111", "1935", "Earhart flies from Hawaii to California.", "Amelia Earhart"),
    ("S", "0106", "1066", "Harold Godwinson is crowned King of England.", "Harold II"),
    ("S", "0107", "1610", "Galileo sees moons orbiting Jupiter.", "Galileo Galilei"),
    ("S", "1207", "1995", "The Galileo spacecraft reaches Jupiter.", ""),
    ("S", "0112", "1904", "The Herero rise against German rule in South West Africa.", "Namibia"),
    ("S", "0112", "1904", "The Herero rise in South West Africa (today in Namibia).", ""),
    ("B", "0826", "1910", "Mother Teresa, Albanian-Indian nun born in Skopje.", "North Macedonia"),
    ("S", "0815", "1947", "India becomes independent; Nehru is its first Prime Minister.", "describes, with a capital"),
    ("S", "0808", "1974", "Richard Nixon says he will resign as President.", "describes, with a capital"),
    ("S", "0120", "1961", "John F. Kennedy is sworn in as President of the United States.", ""),
    ("B", "1031", "1875", "Vallabhbhai Patel, Indian statesman, India's first Deputy Prime Minister, from 1947.", "describes, with a capital"),
    ("B", "1209", "1963", "Masako, Japanese diplomat who becomes Empress of Japan in 2019.", "dated \"in\""),
    ("B", "1006", "1910", "Barbara Castle, British Labour politician and cabinet minister.", "without its years"),
    ("B", "0103", "1793", "Lucretia Mott, American Quaker minister.", ""),
    ("S", "0227", "1794", "Eli Whitney is granted a patent for the cotton gin.", "stock"),
    ("S", "0530", "1431", "Joan of Arc is burned at the stake in Rouen.", "stock"),
    ("S", "1031", "1984", "Indian Prime Minister Indira Gandhi is assassinated.", "stock"),
    ("S", "0406", "1896", "The first modern Olympic Games open in Athens.", "Julian calendar"),
    ("S", "0406", "1896", "The first modern Olympic Games open in Athens (Old Style: 25 March 1896).", ""),
    ("S", "0527", "1905", "Japan destroys the Russian fleet at Tsushima.", "Julian calendar"),
    ("S", "1206", "1917", "Finland declares its independence from Russia.", ""),
    ("S", "0303", "1918", "Soviet Russia makes peace at Brest-Litovsk.", ""),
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
