// nivex-import on contacts as contact programs write them, on what comes
// before any reader (line ends, encodings, standard input), and on the real
// exports of ../shared/fixtures/interop (read where they lie, never copied).
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

std::string card(const std::string& lines) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Example\r\n" + lines + "END:VCARD\r\n";
}

// Filled in by position in the tables below, so the order of the fields matters. The two with
// defaults come last, and a case that needs options has to spell out the file name before them.
struct ImportCase {
    const char* name;
    std::string input; // written as the file `file`
    std::string lines; // after the new file's title; empty: nothing written
    std::string err;   // the summary, with -v notes before it
    const char* file = "in.vcf";
    std::vector<std::string> options = {};
};

// One run with --into a new file; its lines and its messages.
void expect_import(const ImportCase& c) {
    // The comparisons are made inside a shared helper, so a failure alone would not tell which row
    // of a table it came from; the trace adds the row's name to it.
    SCOPED_TRACE(c.name);
    expect_import_into_new(c.file, c.input, c.options, c.lines, c.err);
}

// The message for a run that finds none of its lines in OWN beforehand. It counts lines written,
// not dates read: one anniversary with --ahead 7 gives a "Soon" line and its own line, so such a
// case expects added(2).
std::string added(int lines) {
    return "nivex-import: OWN: " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
           " added, 0 already there\n";
}

// Ends with its own newline because the summary of skips follows directly after it, as the refused
// dates below expect.
constexpr const char* nothing_found =
    "nivex-import: no entry with a fixed date found; nothing written\n";

TEST(ImportCards, EveryDateOfACardIsImportedOrCounted) {
    // The expected lines stand in order of month and day, not of the input: "outlook" has its
    // birthday first but expects R0113 before B0322. A line is the kind, MMDD, four columns for a
    // year and a space, then the text. With --ahead 7 the "Soon" line spans the seven days before
    // the date: 13 January gives 0106 to 0112, and 1 March gives 0222 to 0228, counted with a
    // February of 28 days.
    const ImportCase cases[] = {
        {"outlook", card("BDAY:19800322\r\nX-MS-ANNIVERSARY:20110113\r\n"),
         "R0113     Anniversary of Anna Example, 2011\r\nB03221980 Anna Example\r\n", added(2)},
        {"evolution", card("X-EVOLUTION-ANNIVERSARY:1980-03-22\r\n"),
         "R0322     Anniversary of Anna Example, 1980\r\n", added(1)},
        {"kde", card("X-KADDRESSBOOK-X-Anniversary:2000-01-02\r\n"),
         "R0102     Anniversary of Anna Example, 2000\r\n", added(1)},
        // Apple's label may come before its date.
        {"apple_anniversary",
         card("item2.X-ABLabel:_$!<Anniversary>!$_\r\nitem2.X-ABDATE;type=pref:1975-03-01\r\n"),
         "R0301     Anniversary of Anna Example, 1975\r\n", added(1)},
        // A label written by hand, in any case.
        {"lower_case_label", card("item1.X-ABDATE:1975-03-01\r\nitem1.X-ABLabel:anniversary\r\n"),
         "R0301     Anniversary of Anna Example, 1975\r\n", added(1)},
        // Every name of an anniversary is reminded of ahead, as ANNIVERSARY is.
        {"outlook_ahead",
         card("X-MS-ANNIVERSARY:20110113\r\n"),
         "R01060112 Soon: Anniversary of Anna Example, 2011 on 13 January\r\n"
         "R0113     Anniversary of Anna Example, 2011\r\n",
         added(2),
         "in.vcf",
         {"--ahead", "7"}},
        {"apple_ahead",
         card("item2.X-ABLabel:_$!<Anniversary>!$_\r\nitem2.X-ABDATE;type=pref:1975-03-01\r\n"),
         "R02220228 Soon: Anniversary of Anna Example, 1975 on 1 March\r\n"
         "R0301     Anniversary of Anna Example, 1975\r\n",
         added(2),
         "in.vcf",
         {"--ahead", "7"}},
        {"other_labels",
         card("item1.X-ABDATE:--05-15\r\nitem1.X-ABLabel:Name day\r\n"
              "item2.X-ABDATE:2001-06-02\r\nitem2.X-ABLabel:_$!<Other>!$_\r\n"),
         "R0515     Anna Example: Name day\r\nR0602     Anna Example: Other, 2001\r\n", added(2)},
        {"no_label",
         card("BDAY:--0412\r\nX-ABDATE:1776-07-04\r\nitem3.X-ABDATE:1999-01-01\r\n"),
         "B0412     Anna Example\r\n",
         "in.vcf:5: skipped: card date without a label (X-ABDATE): Anna Example\n"
         "in.vcf:6: skipped: card date without a label (X-ABDATE): Anna Example\n" +
             added(1) + "nivex-import: skipped:\n        2  card date without a label (X-ABDATE)\n",
         "in.vcf",
         {"-v"}},
        // One birthday and one anniversary a card; the others are counted.
        {"twice",
         card("BDAY:19850412\r\nBDAY:19850413\r\nANNIVERSARY:20100612\r\n"
              "X-MS-ANNIVERSARY:20100612\r\n"),
         "B04121985 Anna Example\r\nR0612     Anniversary of Anna Example, 2010\r\n",
         added(2) +
             "nivex-import: skipped:\n        2  second birthday or anniversary of a card\n"},
        // A 2.1 AGENT's card on the lines after it is a card of its own.
        {"agent",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
         "FN:Assistant\r\nBDAY:19900101\r\nEND:VCARD\r\nBDAY:19700202\r\nEND:VCARD\r\n",
         "B01011990 Assistant\r\nB02021970 Boss\r\n", added(2)},
    };
    for (const ImportCase& c : cases) expect_import(c);
}

// Both readers are tried, since a line end that is missed or seen twice shows differently in each:
// a card would lose its fold or its properties, a calendar its continuation line.
TEST(ImportCards, EveryKindOfLineEndIsRead) {
    // The name is folded on purpose. "Anna Ex" and " ample" give "Anna Example" only if the line
    // end between them is recognised whole and just the one leading space is dropped.
    const std::vector<std::string> lines{
        "BEGIN:VCARD", "VERSION:3.0", "FN:Anna Ex", " ample", "BDAY;value=date:2012-06-06",
        "END:VCARD"};
    // Each list is a pattern that is repeated over the lines. In "mixed" the six card lines end in
    // CR LF, LF, CR CR LF, CR, CR LF and LF, so a reader cannot settle on the first kind it meets.
    // The calendar has only three lines and so does not reach the lone CR.
    const std::pair<const char*, std::vector<std::string>> ends[] = {
        {"lf", {"\n"}},           {"cr_lf", {"\r\n"}},
        {"cr_cr_lf", {"\r\r\n"}}, // as iOS 5 writes
        {"cr", {"\r"}},           {"mixed", {"\r\n", "\n", "\r\r\n", "\r"}},
    };
    for (const auto& [name, end] : ends) {
        std::string vcf, cal;
        // The modulo starts the pattern again when it is shorter than the text; a list of one end
        // gives index 0 for all lines.
        for (std::size_t i = 0; i < lines.size(); ++i) vcf += lines[i] + end[i % end.size()];
        // The second line starts with a tab and so continues the first, joined to it by one space.
        // The third has no fixed date and must be counted as a skip, which shows that it was seen
        // as a line of its own.
        const std::vector<std::string> cal_lines{"06/06\tA calendar(1) entry", "\tgoes on",
                                                 "Easter\tskipped"};
        for (std::size_t i = 0; i < cal_lines.size(); ++i)
            cal += cal_lines[i] + end[i % end.size()];
        expect_import({name, vcf, "B06062012 Anna Example\r\n", added(1)});
        expect_import({name, cal, "S0606     A calendar(1) entry goes on\r\n",
                       added(1) + "nivex-import: skipped:\n        1  date relative to Easter\n",
                       "dates.cal"});
    }
}

// A placeholder must leave the year columns blank and, for an anniversary, also drop the ", 2010"
// that a real year would put after the name.
TEST(ImportCards, PlaceholderYearsMeanNoYear) {
    // 1604 and 0000 are dropped without any parameter, 1900 only where X-APPLE-OMIT-YEAR names it.
    // 1605 is the near miss that must be kept. 29 February is valid in 1604, a leap year, and has
    // to outlive the loss of its year.
    const std::pair<const char*, const char*> cases[] = {
        {"BDAY:16040101", "B0101     Anna Example\r\n"}, // CardBook
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-07", "B0407     Anna Example\r\n"},
        {"BDAY;X-APPLE-OMIT-YEAR=1900:1900-04-07", "B0407     Anna Example\r\n"},
        // A year other than the one Apple names is the year of birth.
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1980-04-07", "B04071980 Anna Example\r\n"},
        {"BDAY:1604-02-29", "B0229     Anna Example\r\n"},
        {"BDAY:0000-05-06", "B0506     Anna Example\r\n"},
        {"BDAY:00000506", "B0506     Anna Example\r\n"},
        {"ANNIVERSARY:16040801", "R0801     Anniversary of Anna Example\r\n"},
        {"BDAY:16050101", "B01011605 Anna Example\r\n"},
    };
    for (const auto& [line, expected] : cases)
        expect_import({line, card(std::string(line) + "\r\n"), expected, added(1)});
}

// Writes all the BEGINs first and then all the ENDs, so with more than one card none but the last
// begun is followed directly by an END. The cards carry a name but no date.
std::string lines_of_cards(int begins, int ends) {
    std::string text;
    for (int i = 0; i < begins; ++i) text += "BEGIN:VCARD\r\nFN:Card " + std::to_string(i) + "\r\n";
    for (int i = 0; i < ends; ++i) text += "END:VCARD\r\n";
    return text;
}

TEST(ImportCards, ACardWithoutItsEndIsCountedAndTheNextOnesRead) {
    // Put after or before the broken cards as a probe: its line for 24 December must appear
    // whatever happened around it.
    const std::string later = "BEGIN:VCARD\r\nFN:Later Card\r\nBDAY:--1224\r\nEND:VCARD\r\n";
    // Its date is complete and readable, so the absence of a line for 1 January shows that nothing
    // is imported from a card that was not ended.
    const std::string unended = "BEGIN:VCARD\r\nFN:No End\r\nBDAY:--0101\r\n";
    const std::string one_unended =
        "nivex-import: skipped:\n        1  card without its END:VCARD\n";
    // In "thousand_begins" each new BEGIN gives up the card before it, which makes 999 without an
    // end. The first END closes Card 999, the one card without a date, and the other 998 ENDs
    // stand outside any card and are not counted. Were the cards taken as nested, the two counts
    // would be swapped. In "stray_end" the date between the cards is likewise neither imported nor
    // counted.
    const ImportCase cases[] = {
        {"no_end",
         unended + later,
         "B1224     Later Card\r\n",
         "in.vcf:1: skipped: card without its END:VCARD: No End\n" + added(1) + one_unended,
         "in.vcf",
         {"-v"}},
        {"no_end_at_the_end", later + unended, "B1224     Later Card\r\n", added(1) + one_unended},
        // The soft break runs into END:VCARD, which still ends the card.
        {"soft_break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Soft Break\r\nBDAY:19800101\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:a note=\r\nEND:VCARD\r\n" +
             later,
         "B01011980 Soft Break\r\nB1224     Later Card\r\n", added(2)},
        {"thousand_begins", lines_of_cards(1000, 999) + later, "B1224     Later Card\r\n",
         added(1) +
             "nivex-import: skipped:\n        1  card without a date\n      999  card without "
             "its END:VCARD\n"},
        // Lines outside a card are no card.
        {"stray_end",
         later +
             "END:VCARD\r\nBDAY:--0303\r\nBEGIN:VCARD\r\nFN:Next\r\nBDAY:--0505\r\nEND:VCARD\r\n",
         "B0505     Next\r\nB1224     Later Card\r\n", added(2)},
    };
    for (const ImportCase& c : cases) expect_import(c);
}

TEST(ImportCards, DatesAreReadOnlyInTheFormsCardsWrite) {
    // Pairs a value with the first nine columns of its line, hence the four blanks where no year
    // is given. A time of day is checked for form but does not move the date: 23:10 UTC and 14:30
    // at -0500 both stay on 12 April.
    const std::pair<const char*, const char*> read[] = {
        {"19850412", "B04121985"},
        {"1985-04-12", "B04121985"},
        {"--0412", "B0412    "},
        {"--04-12", "B0412    "},
        {"1985-04-12T23:10:00Z", "B04121985"},
        {"19850412T1430-0500", "B04121985"},
        {"1985-04-12T08:30:00-06:00", "B04121985"},
        {" 19850412 ", "B04121985"},
    };
    for (const auto& [value, date] : read)
        expect_import({value, card("BDAY:" + std::string(value) + "\r\n"),
                       std::string(date) + " Anna Example\r\n", added(1)});
    // Near misses of the forms above: dashes in only one of the two places, single digits, a
    // missing day, a "T" without a readable time, a zone without a time. A reader that simply
    // removed the dashes would take the first one for 19850412.
    const char* refused[] = {"1-9-8-5-0-4-1-2", "--04-12-",      "1985-0412", "198504-12",
                             "1985-04-12T",     "19850412Tnoon", "85-04-12",  "1985/04/12",
                             "1985-04",         "---12",         "1985-4-12", "--412",
                             "19850412T25:6x",  "1985-04-12Z"};
    for (const char* value : refused)
        expect_import({value,
                       card("BDAY:" + std::string(value) + "\r\n"),
                       "",
                       "in.vcf:4: skipped: card date not understood: Anna Example\n" +
                           std::string(nothing_found) +
                           "nivex-import: skipped:\n        1  card date not understood\n",
                       "in.vcf",
                       {"-v"}});
}

// Folded lines that end in "=" under a head without a colon: each fold is
// looked at once, so 4 MiB of them take no time (a reader that searched the
// whole line again at every fold would outlast the run's minute).
TEST(ImportCards, FoldsAreReadInTimeLinearInTheirSize) {
    // The head has no colon and neither have the folds, so a search for one fails each time. A
    // fold is 35 bytes with its line end, which makes about 120,000 of them in 4 MiB; searching
    // from the start at each would read some 250 thousand million bytes.
    std::string vcf =
        "BEGIN:VCARD\r\nFN:Anna Example\r\nBDAY:--0412\r\nX-NOTE;ENCODING=QUOTED-PRINTABLE";
    while (vcf.size() < (std::size_t{4} << 20)) vcf += "\r\n folded line that goes on and on=";
    // END:VCARD has no leading space and so ends the folded line. The birthday before it must
    // still be imported, and the broken note is not counted as a skip.
    expect_import({"folds", vcf + "\r\nEND:VCARD\r\n", "B0412     Anna Example\r\n", added(1)});
}

// Each skipped card or date is named with the line it stands on.
TEST(ImportCards, VerboseNamesFileAndLineOfEverySkip) {
    // The numbers at the right are the lines on which the cards begin. They and the expected notes
    // must be changed together when a line is added or removed.
    const std::string vcf = "BEGIN:VCARD\r\nFN:Dateless\r\nEND:VCARD\r\n"   // 1
                            "BEGIN:VCARD\r\nBDAY:19850412\r\nEND:VCARD\r\n" // 4
                            "BEGIN:VCARD\r\nN:;;;;\r\nEND:VCARD\r\n"        // 7
                            "BEGIN:VCARD\r\nFN:Text\r\nBDAY;VALUE=text:circa 1890\r\n"
                            "END:VCARD\r\n"                                           // 10
                            "BEGIN:VCARD\r\nFN:Kept\r\nBDAY:--0101\r\nEND:VCARD\r\n"; // 14
    // A card without a date is named by its BEGIN line (1 and 7), a date that cannot be used by
    // the line of the date itself (5 and 12). A date in a nameless card has no name to show, so
    // its note quotes the property instead.
    expect_import({"verbose",
                   vcf,
                   "B0101     Kept\r\n",
                   "in.vcf:1: skipped: card without a date: Dateless\n"
                   "in.vcf:5: skipped: card date without a name: BDAY:19850412\n"
                   "in.vcf:7: skipped: card without a date: (no name)\n"
                   "in.vcf:12: skipped: card date given as text (VALUE=text): Text\n" +
                       added(1) +
                       "nivex-import: skipped:\n"
                       "        2  card without a date\n"
                       "        1  card date given as text (VALUE=text)\n"
                       "        1  card date without a name\n",
                   "in.vcf",
                   {"-v"}});
}

// What a terminal would obey is taken out of every reader's texts, and counted.
TEST(ImportCards, ControlCharactersAreTakenOutOfTexts) {
    // Each is a single character of two or three bytes in UTF-8, and must be removed whole and
    // counted once, not once per byte.
    const std::string rlo = "\xE2\x80\xAE", lri = "\xE2\x81\xA6", csi = "\xC2\x9B";
    // Only the control character goes, not what follows it: the escape leaves "[2J" behind as
    // plain text. "calendar" has five: the escape, csi, rlo, lri and the \x7f. In "card" the =9B
    // becomes a control only once quoted-printable and the charset are decoded, so the texts must
    // be cleaned after decoding. In "latin1_byte" the blanks on both sides of the removed byte
    // become one.
    const ImportCase cases[] = {
        {"calendar", "03/01\tA \x1b[2Jclear" + csi + "31m and " + rlo + "evil" + lri + "\x7f\n",
         "S0301     A [2Jclear31m and evil\r\n",
         added(1) + "nivex-import: 5 control characters taken out of the texts\n", "in.cal"},
        {"latin1_byte", "03/02\tA single \x9b byte\n", "S0302     A single byte\r\n",
         added(1) + "nivex-import: 1 control character taken out of the texts\n", "in.cal"},
        {"card",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:"
         "Anna=9B Example\r\nBDAY:--0412\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" +
             rlo + "Bob\\, Example" + lri + "\r\nBDAY:--0413\r\nEND:VCARD\r\n",
         "B0412     Anna Example\r\nB0413     Bob, Example\r\n",
         added(2) + "nivex-import: 3 control characters taken out of the texts\n"},
        {"icalendar",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20200301\r\n"
         "RRULE:FREQ=YEARLY\r\nSUMMARY:Rent " +
             rlo + "due" + csi + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "R0301     Rent due\r\n",
         added(1) + "nivex-import: 2 control characters taken out of the texts\n", "in.ics"},
    };
    for (const ImportCase& c : cases) expect_import(c);
}

// Works for ASCII only: each character becomes one code unit whose high byte is zero. Anything
// beyond that has to be appended as ready code units, as the accented name below does.
std::string utf16(std::string_view ascii, bool big_endian, bool mark) {
    std::string bytes = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : ascii) {
        // The braces build a string of exactly two characters. A literal with a zero byte in it
        // would be cut short at that byte.
        bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

TEST(ImportCards, InputsAreToldByTheirContentAndEncoding) {
    const std::string vcf = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Example\r\nBDAY:--0412\r\n"
                            "END:VCARD\r\n";
    // "é" and "😀" as UTF-16 code units, little-endian.
    const std::string accented = utf16("BEGIN:VCARD\r\nFN:", false, true) +
                                 std::string("\xE9\x00\x3D\xD8\x00\xDE", 6) +
                                 utf16("\r\nBDAY:--0412\r\nEND:VCARD\r\n", false, false);
    // UTF-16 is converted only with a byte order mark; without one the run names the byte order it
    // saw, and writes nothing. The surrogate pair must come out as one character of four UTF-8
    // bytes, not as two halves. The card in in.txt is known by its first line that is not blank,
    // since the name says nothing of its kind.
    const ImportCase cases[] = {
        {"utf16_le", utf16(vcf, false, true), "B0412     Anna Example\r\n", added(1)},
        {"utf16_be_calendar", utf16("04/12\tFrom UTF-16\n", true, true),
         "S0412     From UTF-16\r\n", added(1), "in.cal"},
        {"utf16_surrogates", accented, "B0412     \xC3\xA9\xF0\x9F\x98\x80\r\n", added(1)},
        {"utf16_le_without_mark", utf16(vcf, false, false), "",
         "in.vcf: error: is UTF-16 (little-endian) without a byte order mark; save it as UTF-8, "
         "or as UTF-16 with the mark\nnivex-import: nothing written\n"},
        {"utf16_be_without_mark", utf16("04/12\tx\n", true, false), "",
         "in.cal: error: is UTF-16 (big-endian) without a byte order mark; save it as UTF-8, or "
         "as UTF-16 with the mark\nnivex-import: nothing written\n",
         "in.cal"},
        {"card_after_blank_lines", "\r\n  \r\n" + vcf, "B0412     Anna Example\r\n", added(1),
         "in.txt"},
    };
    for (const ImportCase& c : cases) expect_import(c);

    // An event without its calendar goes to the iCalendar reader, whatever it makes of it.
    const TempDir dir;
    dir.write("event.txt", "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20200301\r\nRRULE:FREQ=YEARLY\r\n"
                           "SUMMARY:A bare event\r\nEND:VEVENT\r\n");
    const Outcome bare = run_import({"-v", "--into", "OWN", "event.txt"}, dir.path());
    // None of the event's lines holds a tab, so the calendar(1) reader would complain of that.
    // Only the absence of its messages is checked, not the status or what was written.
    EXPECT_EQ(bare.err.find("line without a tab"), std::string::npos) << bare.err;
    EXPECT_EQ(bare.err.find("date not understood"), std::string::npos) << bare.err;
}

TEST(ImportCards, ADashReadsStandardInput) {
    const TempDir dir;
    // Both runs work in the same directory, so the second one adds to the OWN that the first one
    // made.
    const auto from_input = [&](const std::string& input, std::vector<std::string> args) {
        return run_program(
            NIVEX_IMPORT_BINARY,
            {.fake_time = "", .words = args, .cwd = dir.path(), .env = {}, .input = input});
    };
    const Outcome card = from_input("BEGIN:VCARD\nFN:Anna Example\nBDAY:--0412\nEND:VCARD\n",
                                    {"--into", "OWN", "-"});
    EXPECT_EQ(card.err, added(1));
    EXPECT_EQ(card.status, 0);
    // The whole file is compared, so this has to come before the second run adds its line.
    EXPECT_EQ(read_file(dir.path() / "OWN"),
              std::string(imported_title) + "B0412     Anna Example\r\n");
    // Named twice, it is read once.
    const Outcome calendar = from_input("05/01\tFrom standard input\nA line without a tab\n",
                                        {"-v", "--kind", "R", "--into", "OWN", "-", "-"});
    EXPECT_EQ(calendar.err, "(standard input):2: skipped: line without a tab: A line without a "
                            "tab\n"
                            "nivex-import: OWN: 1 line added, 0 already there\n"
                            "nivex-import: skipped:\n"
                            "        1  line without a tab\n");
    EXPECT_EQ(calendar.status, 0);
}

// A trailing year goes into the year columns, from calendar(1) and iCalendar alike.
TEST(ImportCards, KindSMovesATrailingYear) {
    // The doubled backslash puts "Born\, 1947" into the file, where a comma in a text is escaped.
    // It must be unescaped before the year can be found after it.
    const std::string event = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
                              "DTSTART;VALUE=DATE:20200301\r\nRRULE:FREQ=YEARLY\r\n"
                              "SUMMARY:Born\\, 1947\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // Kinds S and B take the year out of the text together with its comma; R, which an event gets
    // without --kind, keeps "Born, 1947" whole. The 2020 of DTSTART is just the start of the
    // repetition and appears in none of the lines.
    const ImportCase cases[] = {
        {"calendar",
         "03/01\tBorn, 1947\n",
         "S03011947 Born\r\n",
         added(1),
         "in.cal",
         {"--kind", "S"}},
        {"icalendar", event, "S03011947 Born\r\n", added(1), "in.ics", {"--kind", "S"}},
        {"icalendar_birthday", event, "B03011947 Born\r\n", added(1), "in.ics", {"--kind", "B"}},
        {"icalendar_reminder", event, "R0301     Born, 1947\r\n", added(1), "in.ics"},
    };
    for (const ImportCase& c : cases) expect_import(c);
}

// What each real export must give, from reading it: its lines in the order
// written, its skips, and how many cards and dates it holds (every one of
// which is imported or counted).
struct ExportCase {
    const char* file;
    std::string lines;
    std::string skipped; // the summary's skipped part
    // Counted by hand from the export, independent of the two texts above: gmail-single2.vcf has
    // three dates that are imported and one without a label, so 4.
    int items;           // dates in its cards, and cards without one
};

// The entries of a new file: its lines but the title and continuation lines.
int entries_in(const std::string& lines) {
    int entries = 0;
    for (std::size_t at = 0, end = 0; at < lines.size(); at = end + 1) {
        // The last line counts even without a newline, as the search then falls back to the end of
        // the text.
        end = std::min(lines.find('\n', at), lines.size());
        // The tenth column holds a blank in an entry and a C in a continuation line. The length is
        // tested first so that a short or empty line is not read past its end. The comparison adds
        // 1 or 0.
        entries += end - at > 9 && lines[at + 9] != 'C';
    }
    return entries;
}

// Sums the counts of the summary, whose lines are the ones that begin with blanks. Without a
// summary the result is 0.
int skips_in(const std::string& summary) {
    int skipped = 0;
    // Finds a newline followed by two blanks, which the lines starting with "nivex-import:" do not
    // have. atoi passes over the blanks and stops after the digits, so "        1  card date"
    // gives 1.
    for (std::size_t at = summary.find("\n  "); at != std::string::npos;
         at = summary.find("\n  ", at + 1))
        skipped += std::atoi(summary.c_str() + at + 1);
    return skipped;
}

TEST(ImportCards, RealContactExports) {
    const fs::path interop = NIVEX_INTEROP_DIR;
    // Ends the test here as skipped, not failed, so the suite can run where the shared fixtures
    // are not checked out.
    if (!fs::is_directory(interop)) GTEST_SKIP() << interop << " is not there: no real exports";
    const ExportCase cases[] = {
        // iOS 5 ends its lines with CR CR LF.
        {"apple-ios-John_Doe.vcf", "B06062012 Mr. John Richter James Doe Sr.\r\n", "", 1},
        {"apple-omit-year-sabre-extract.vcf", "B0407     Forrest Gump\r\n", "", 1},
        {"davx5-vcard4.vcf", "B0416     VCard 4 Test\r\n", "", 1},
        {"evolution-John_Doe.vcf",
         "B03221980 Mr. John Richter, James Doe Sr.\r\n"
         "R0322     Anniversary of Mr. John Richter, James Doe Sr., 1980\r\n",
         "", 2},
        {"evolution-eds-vcard12.vcf", "B12291978 Michael Br\xC3\xBCning\r\n", "", 1},
        {"gmail-John_Doe.vcf",
         "R0301     Anniversary of Mr. John Richter, James Doe Sr., 1975\r\n"
         "B03221980 Mr. John Richter, James Doe Sr.\r\n",
         "", 2},
        {"gmail-single.vcf",
         "R0602     Anniversary of Greg Dartmouth, 1970\r\nB09101960 Greg Dartmouth\r\n", "", 2},
        // An X-ABDATE outside any item has no label.
        {"gmail-single2.vcf",
         "R0320     Anniversary of VCard Test, 1930\r\nB06231912 VCard Test\r\n"
         "R0912     VCard Test: CustomDateCategory, 2000\r\n",
         "        1  card date without a label (X-ABDATE)\n", 4},
        {"outlook-2007.vcf",
         "B03101922 Mr. Michael Angstadt Jr.\r\n"
         "R0801     Anniversary of Mr. Michael Angstadt Jr., 2012\r\n",
         "", 2},
        {"outlook-John_Doe.vcf",
         "R0113     Anniversary of Mr. John Richter James Doe Sr., 2011\r\n"
         "B03221980 Mr. John Richter James Doe Sr.\r\n",
         "", 2},
        {"rfc6350-example.vcf",
         "B0203     Simon Perreault\r\nR0808     Anniversary of Simon Perreault, 2009\r\n", "", 2},
        // CardBook's placeholder year, without Apple's parameter.
        {"thunderbird-cardbook-bday-no-year.vcf",
         "B0101     Test bday without year Thunderbird CardBook\r\n", "", 1},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.file);
        // A new directory for each export, because the expected "0 already there" and the
        // comparison of the whole file both need an OWN that does not exist yet.
        const TempDir dir;
        const Outcome outcome =
            run_import({"--into", "OWN", (interop / c.file).string()}, dir.path());
        // Each expected line ends in CR LF, so the newlines give the number that the message must
        // state.
        const int lines = static_cast<int>(std::count(c.lines.begin(), c.lines.end(), '\n'));
        EXPECT_EQ(outcome.err,
                  added(lines) + (c.skipped.empty() ? "" : "nivex-import: skipped:\n" + c.skipped));
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(read_file(dir.path() / "OWN"), std::string(imported_title) + c.lines);
        // The checks above compare the run with the table; this one compares the table with the
        // hand count. A date that was dropped in silence, and left out of the expected texts as
        // well, would show up here as a sum that is too small.
        EXPECT_EQ(entries_in(c.lines) + skips_in(outcome.err), c.items);
    }
}

} // namespace
} // namespace nivex::testing
