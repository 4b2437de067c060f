// nivex-check on event files of its own, on the bundled data, and against
// what the program itself does with the same files.
#include "calendar/date_context.hpp"
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// One input file together with the whole of what nivex-check must print for it and the status it
// must end with. A case stands alone: the test body writes its file into a fresh directory.
struct CheckCase {
    // Also becomes the last part of the test's name, so it may hold letters, digits and
    // underscores and must be unique within its instantiation.
    const char* name;
    const char* file_name;
    // Written as it stands, CRs included. A case with a NUL inside has to give its length to the
    // string constructor, as the one with 53 bytes does: a plain literal would end at the NUL.
    // Changing such bytes means counting them again.
    std::string bytes;
    std::string expected; // the report, line by line
    // 1 as soon as the report holds an error, 0 when it is empty or holds warnings alone.
    int status;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be
// described by a dump of the struct's raw bytes instead of its name.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

// Instantiated twice below, as Lines for the rules of the format and as Slips for likely typing
// mistakes. Both tables run through the same test body.
class Reports : public ::testing::TestWithParam<CheckCase> {};

// The file is named relative to the directory handed to run_check, so a report begins with the
// bare name and the expected text needs no temporary path.
TEST_P(Reports, EveryLineThatMisbehaves) {
    const CheckCase& c = GetParam();
    const TempDir dir;
    dir.write(c.file_name, c.bytes);
    const Outcome outcome = run_check({c.file_name}, dir.path());
    // Comparing the output as a whole also checks the order of the reports and that no further
    // line appears; a case for a harmless form therefore expects an empty string.
    EXPECT_EQ(outcome.out, c.expected);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, c.status);
}

std::string lines_of(char kind, const char* date, int count, char flag = ' ') {
    std::string lines;
    // The date takes columns 2 to 5 and the four blanks columns 6 to 9, which puts the flag into
    // column 10 and the text into column 11, where the checker looks for them.
    for (int i = 0; i < count; ++i)
        lines += kind + std::string(date) + "    " + flag + "line " + std::to_string(i) + "\n";
    return lines;
}

// Has no line feed at its end, because a lower-case letter that would be a valid kind in upper
// case gets a hint after it. The cases add the hint or the line feed themselves.
const std::string never_printed =
    " belongs to no section (B, S or R): the line counts as shown but is never printed";
// Ends its line, unlike never_printed, so the next expected report can follow directly.
const std::string not_following = ": it is shown apart from the line it continues\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, Reports,
    ::testing::Values(
        CheckCase{"clean_file_with_every_form", "NIVEX.OWN",
                  "Own\r\n"
                  "B06281990 Sam\r\n"
                  "B0628    Cwho is thirty-six\r\n"
                  "S0028     Pay the rent\r\n"
                  "S0600     All of June\r\n"
                  "S0628 800 A three-digit year\r\n"
                  "R0620     One day\r\n"
                  "R06200705 A fixed range\r\n"
                  "R12200105 Across the new year\r\n"
                  "R00250005 Monthly, across the month's end\r\n"
                  "R0628    2On Mondays\r\n"
                  "\r\n"
                  "B0101     The last line has no line feed",
                  "", 0},
        CheckCase{"kind_letters", "NIVEX.OWN",
                  "Own\nb0628     lower case\nx0628     other\n\n   \r\n"
                  "* a note that never matches\n",
                  "NIVEX.OWN:2:1: error: kind letter \"b\"" + never_printed +
                      " (kind letters are upper case)\n"
                      "NIVEX.OWN:3:1: error: kind letter \"x\"" +
                      never_printed + "\n",
                  1},
        CheckCase{"date_fields", "NIVEX.OWN",
                  "Own\nS13xx     a\nS1301     b\nS0000     c\nS0132     d\nR0040     e\n"
                  "S0600     f\nS0031     g\n",
                  "NIVEX.OWN:2:2: error: date field \"13xx\" is no date (MMDD, 00DD or MM00): it "
                  "holds characters that are no digits\n"
                  "NIVEX.OWN:3:2: error: date field \"1301\" is no date (MMDD, 00DD or MM00): "
                  "there is no month 13\n"
                  "NIVEX.OWN:4:2: error: date field \"0000\" is no date (MMDD, 00DD or MM00): "
                  "month and day are both 00\n"
                  "NIVEX.OWN:5:2: error: date field \"0132\" is no date (MMDD, 00DD or MM00): "
                  "there is no day 32\n"
                  "NIVEX.OWN:6:2: error: date field \"0040\" is no date (MMDD, 00DD or MM00): "
                  "there is no day 40\n",
                  1},
        CheckCase{"ranges_that_end_the_run", "NIVEX.OWN",
                  "Own\nR0700    2Mondays in July\nR06280000 no last day\n"
                  "R00100040 monthly, no last day\n",
                  "NIVEX.OWN:2:2: error: the reminder's range ends the run with \"NIV006: Date "
                  "should be MMDD not 0700\" on January 1 and 334 more days\n"
                  "NIVEX.OWN:3:6: error: the reminder's range ends the run with \"NIV006: Date "
                  "should be MMDD not 0000\" on January 1 and 364 more days\n"
                  "NIVEX.OWN:4:6: error: the reminder's range ends the run with \"NIV006: Date "
                  "should be MMDD not 0140\" on January 1 and 353 more days\n",
                  1},
        // A month file is read in its own month only, where MM00 always matches.
        CheckCase{"whole_month_reminder_in_its_month_file", "NIVEX.JUL",
                  "July\nR0700    2Mondays in July\n", "", 0},
        CheckCase{"flags", "NIVEX.OWN",
                  "Own\nS0628    xodd\nS0628    clower c\nS0628    8never\nS0628    0never\n"
                  "S0628    3Tuesdays\n",
                  "NIVEX.OWN:2:10: error: flag 'x' is neither blank, C nor a weekday digit 1-7\n"
                  "NIVEX.OWN:3:10: error: flag 'c' is neither blank, C nor a weekday digit 1-7 (a "
                  "continuation is an upper-case C)\n"
                  "NIVEX.OWN:4:10: warning: flag '8' is no weekday (1 Sunday ... 7 Saturday): the "
                  "line never applies\n"
                  "NIVEX.OWN:5:10: warning: flag '0' is no weekday (1 Sunday ... 7 Saturday): the "
                  "line never applies\n",
                  1},
        CheckCase{"year_with_a_weekday_flag", "NIVEX.OWN", "Own\nS062819903on Tuesdays\n",
                  "NIVEX.OWN:2:10: error: a line with a year and a weekday flag prints nothing, "
                  "yet it counts as shown (put the year into the text or blank columns 6 and 7)\n",
                  1},
        CheckCase{"continuations", "NIVEX.OWN",
                  "Own\n"
                  "B06281990 Ada\n"
                  "B0628    Cgoes on\n"
                  "B0628    Cand on\n"
                  "S0628    Cafter a B line\n"
                  "S0629     head\n"
                  "S0630    Canother date\n"
                  "R06200630 range\n"
                  "R06200625Canother last day\n"
                  "S0628    3Tuesday head\n"
                  "S0628    Ccontinued\n",
                  "NIVEX.OWN:5:10: warning: continuation line does not follow an S line dated "
                  "0628" +
                      not_following +
                      "NIVEX.OWN:7:10: warning: continuation line does not follow an S line dated "
                      "0630" +
                      not_following +
                      "NIVEX.OWN:9:10: warning: continuation line does not follow an R line dated "
                      "0620 with the same last day" +
                      not_following +
                      "NIVEX.OWN:11:10: warning: continues a line shown only on Tuesdays: on "
                      "other days it is shown alone\n",
                  0},
        CheckCase{"never_shown", "NIVEX.JUN",
                  "June\nS0715     July\nB0431     no such day\nS0631     June 31\n"
                  "R05200605 reaches into June\nS0031     every 31st\n",
                  "NIVEX.JUN:2:2: warning: the line is dated in July, but this file is read only "
                  "in June: it is never shown\n"
                  "NIVEX.JUN:3:2: warning: the line is dated in April, but this file is read only "
                  "in June: it is never shown\n"
                  "NIVEX.JUN:4:2: warning: June has no day 31: the line is never shown\n"
                  "NIVEX.JUN:6:2: warning: the line matches no date on which this file is read: "
                  "it is never shown\n",
                  0},
        CheckCase{"reminder_days_past_a_months_end", "NIVEX.OWN",
                  "Own\nR0230     Feb 30\nR02200231 last day\nR00310005 monthly\n",
                  "NIVEX.OWN:2:2: warning: February has no day 30: the reminder counts it as a "
                  "day of March\n"
                  "NIVEX.OWN:3:6: warning: February has no day 31: the reminder counts it as a "
                  "day of March\n",
                  0},
        CheckCase{"year_that_is_no_number", "NIVEX.OWN", "Own\nS0628x9 1 odd\n",
                  "NIVEX.OWN:2:6: warning: year \"x9 1\" is no number; it is printed as it "
                  "stands\n",
                  0},
        CheckCase{"title_that_begins_with_a_line_feed", "NIVEX.OWN",
                  "\nOwn\nb0628     the third line\n",
                  "NIVEX.OWN:1:1: warning: the file begins with a line feed, so the title runs on "
                  "to the end of line 2 and line 2 is never read\n"
                  "NIVEX.OWN:3:1: error: kind letter \"b\"" +
                      never_printed + " (kind letters are upper case)\n",
                  1},
        CheckCase{"hundred_lines_on_a_day_fit", "NIVEX.JUN",
                  "June\n" + lines_of('S', "0628", 99) + lines_of('B', "0600", 1), "", 0},
        CheckCase{"hundred_and_first_line_on_a_day", "NIVEX.JUN",
                  "June\n" + lines_of('S', "0628", 100) + lines_of('B', "0028", 2),
                  "NIVEX.JUN:102:1: error: this is line 101 to be shown on June 28: the run ends "
                  "with \"NIV003: Maximum messages reached.\"\n",
                  1},
        // Lines for different weekdays never meet on one date.
        CheckCase{"weekday_lines_share_the_limit_by_weekday", "NIVEX.JUN",
                  "June\n" + lines_of('S', "0628", 99) + lines_of('S', "0628", 1, '2') +
                      lines_of('S', "0628", 1, '3') + lines_of('S', "0628", 1, '3'),
                  "NIVEX.JUN:103:1: error: this is line 101 to be shown on June 28: the run ends "
                  "with \"NIV003: Maximum messages reached.\"\n",
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

// Stops before the dates, which a case adds with the length, both ends counted: November 1 to
// March 1 is 30 + 31 + 31 + 28 + 1 = 121 days. Length decides whether there is a report: December
// 15 to January 14, 31 days, passes in silence, while December 1 to January 31, 62 days, is
// reported.
const std::string swapped_days =
    ": warning: the last day comes before the first, so the range runs across the new year: it "
    "shows from ";
// The first part of a report that the case completes with the effect in other years and then with
// refused. The effect depends on the kind: a B or S line is not shown, a reminder moves to March
// 1. A range that merely runs over the day, such as R02280301, draws nothing.
const std::string leap_only = ": warning: February 29 comes only in leap years: ";
// Closes the sentence that leap_only opens and ends the line.
const std::string refused = ", and \"nivex 0229\" is refused there\n";
// Follows the quoted year. In "B1224 1990 Ann" the year fills columns 7 to 10, so its 0 is read as
// the flag and the line never applies, which is a warning. With 1991 the flag is 1, a weekday,
// beside a filled year field, and that is an error.
const std::string year_late =
    "seems to stand one column late, in columns 7 to 10, so that its last digit is taken for "
    "the flag; it belongs in columns 6 to 9\n";
// Reported at the carriage return itself: after "Own" that is column 4, after "B0628     Sam"
// column 14. The case with two such lines expects a report for the first one alone, so the message
// comes once for the file.
const std::string lone_cr =
    ": error: a carriage return without a line feed ends a line here, but the run knows only "
    "the line feed as a line end: it reads on to the next line feed as one line (save the file "
    "with LF or CR LF line ends)\n";

// The code is given as the four hex digits to be printed, not as a number. The caller puts file,
// line and column in front. A raw byte 9B and its UTF-8 form C2 9B are both expected as 009B.
std::string control(const char* code) {
    return ": warning: control character U+" + std::string(code) +
           ": the terminal may act on it rather than show it\n";
}
// The column in front counts bytes: after "R1224     a" the first control stands at 12 and takes
// three bytes, so with "b " behind it the next one stands at 17. The paragraph separator later in
// that line draws no report.
std::string bidi(const char* code) {
    return ": warning: bidirectional control U+" + std::string(code) +
           ": the terminal may show the text after it in another order\n";
}
// Meant for columns 1 to 10 only: a tab inside the text, from column 11 on, is expected to pass
// without a report. The column shows up twice in such a line, in the position and again in the
// sentence.
std::string tab_in_fields(int column) {
    return ": warning: a tab in column " + std::to_string(column) +
           ": the fields are counted in characters, and a tab is one character, however wide an "
           "editor shows it\n";
}
// The column comes as text because it is spliced in, and is turned into a number for the distance
// to column 11: "7" gives 4 columns early, "8" gives 3. One case needs an error instead and cuts
// off the first nine characters, ": warning", with substr(9), so the text must keep beginning that
// way.
std::string early_text(const char* column, const std::string& shown) {
    return ": warning: the text seems to begin in column " + std::string(column) + ", " +
           std::to_string(11 - std::stoi(column)) +
           " columns early, among the year or range columns 6 to 9: " + shown +
           "; the text belongs from column 11 (counted from 1)\n";
}

// The slips people make in a file of their own, and what may be meant.
INSTANTIATE_TEST_SUITE_P(
    Slips, Reports,
    ::testing::Values(
        // Across the new year for a few days is meant; for most of the year it is a swap.
        CheckCase{"fixed_range_whose_end_comes_first", "NIVEX.OWN",
                  "Own\nR03150310 swapped\nR12200105 holidays\nR11010301 winter\n"
                  "R12010131 a month and a day\nR12150114 a month to the day\n",
                  "NIVEX.OWN:2:6" + swapped_days +
                      "March 15 to March 10 of the next year, 361 days\n"
                      "NIVEX.OWN:4:6" +
                      swapped_days +
                      "November 1 to March 1 of the next year, 121 days\n"
                      "NIVEX.OWN:5:6" +
                      swapped_days + "December 1 to January 31 of the next year, 62 days\n",
                  0},
        CheckCase{"february_29", "NIVEX.OWN",
                  "Own\nB02291996 Leap baby\nR0229     leap reminder\nR02290302 leap range\n"
                  "R02280301 not from February 29\n",
                  "NIVEX.OWN:2:2" + leap_only + "the line is not shown in other years" + refused +
                      "NIVEX.OWN:3:2" + leap_only +
                      "in other years the reminder shows on March 1 instead" + refused +
                      "NIVEX.OWN:4:2" + leap_only +
                      "in other years its range begins on March 1 instead" + refused,
                  0},
        CheckCase{"february_29_in_its_month_file", "NIVEX.FEB", "February\nS0229     Leap day\n",
                  "NIVEX.FEB:2:2" + leap_only + "the line is not shown in other years" + refused,
                  0},
        CheckCase{"year_one_column_late", "NIVEX.OWN",
                  "Own\nB1224 1990 Ann\nS1224 1998\nB1224 1991 Bob\nB12241990 in place\n",
                  "NIVEX.OWN:2:7: warning: the line is never shown: the year \"1990\" " +
                      year_late + "NIVEX.OWN:3:7: warning: the line is never shown: the year " +
                      "\"1998\" " + year_late +
                      "NIVEX.OWN:4:7: error: a line with a year and a weekday flag prints "
                      "nothing, yet it counts as shown: the year \"1991\" " +
                      year_late,
                  1},
        // An editor shows three lines; the run sees the title alone.
        CheckCase{"carriage_returns_alone", "NIVEX.OWN", "Own\rB0628     Sam\rB0629     Kim\r",
                  "NIVEX.OWN:1:4" + lone_cr, 1},
        CheckCase{"carriage_return_alone_inside", "NIVEX.OWN",
                  "Own\r\nB0628     Sam\rB0629     Kim\r\nB0630     Lee\rB0701     Max\r\n",
                  "NIVEX.OWN:2:14" + lone_cr, 1},
        // A message never passes a terminal escape on or stops at a NUL.
        CheckCase{"control_bytes_and_nul_shown_escaped", "NIVEX.OWN",
                  std::string("Own\nS0628\x1b[2J x\nS06\0"
                              "8     y\n\x1b"
                              "0628     z\n"
                              "S0628\t\x7f\xc2\x9b  w\n",
                              53),
                  "NIVEX.OWN:2:6" + control("001B") +
                      "NIVEX.OWN:2:6: warning: year \"\\x1b[2J\" is no number; it is printed as "
                      "it stands\n"
                      "NIVEX.OWN:3:2: error: date field \"06\\08\" is no date (MMDD, 00DD or "
                      "MM00): it holds characters that are no digits\n"
                      "NIVEX.OWN:3:4" +
                      control("0000") + "NIVEX.OWN:4:1" + control("001B") +
                      "NIVEX.OWN:4:1: error: kind letter \"\\x1b\"" + never_printed +
                      "\n"
                      "NIVEX.OWN:5:6" +
                      tab_in_fields(6) +
                      "NIVEX.OWN:5:6: warning: year \"\\t\\x7f\\xc2\\x9b\" is no number; it is "
                      "printed as it stands\n"
                      "NIVEX.OWN:5:7" +
                      control("007F") + "NIVEX.OWN:5:8" + control("009B"),
                  1},
        // Text typed after one or two blanks lands in the year or range columns.
        CheckCase{"text_in_the_year_or_range_columns", "NIVEX.OWN",
                  "Own\nR1224 Buy presents\nR1225  Call grandma\nB1224 Ann\nS1224 Xmas Day\n"
                  "R1224 Buy\nR1224 2pm call\n",
                  "NIVEX.OWN:2:7" + early_text("7", "only \"presents\" is shown") +
                      "NIVEX.OWN:3:8" + early_text("8", "only \"l grandma\" is shown") +
                      "NIVEX.OWN:4:7" + early_text("7", "it is printed as a year, after \"In\"") +
                      "NIVEX.OWN:5:7: error" +
                      early_text("7", "the line prints nothing").substr(9) + "NIVEX.OWN:6:7" +
                      early_text("7", "nothing of it is shown"),
                  1},
        // Blanks before the text are shown; a continuation's may be meant.
        CheckCase{"text_after_blanks", "NIVEX.OWN",
                  "Own\nR1225      Call grandma\nB12241990   Ann\nB1224    C  indented\n"
                  "R1226     Right\n",
                  "NIVEX.OWN:2:12: warning: the text begins in column 12, 1 column late: it is "
                  "shown after a blank; the text belongs from column 11 (counted from 1)\n"
                  "NIVEX.OWN:3:13: warning: the text begins in column 13, 2 columns late: it is "
                  "shown after blanks; the text belongs from column 11 (counted from 1)\n",
                  0},
        CheckCase{"tabs_among_the_fields", "NIVEX.OWN",
                  "Own\nR1224\t    Buy presents\nR1224    \tTab as the flag\n"
                  "R1224     a\ttab in the text\n",
                  "NIVEX.OWN:2:6" + tab_in_fields(6) +
                      "NIVEX.OWN:2:6: error: the reminder's range ends the run with \"NIV006: "
                      "Date should be MMDD not \\t   \" on January 1 and 364 more days\n"
                      "NIVEX.OWN:3:10" +
                      tab_in_fields(10) +
                      "NIVEX.OWN:3:10: error: flag '\\t' is neither blank, C nor a weekday digit "
                      "1-7\n",
                  1},
        // Controls anywhere in a line, in every form a file may hold them.
        CheckCase{"control_characters", "NIVEX.OWN",
                  "Own\nR1224     a\xe2\x80\xae"
                  "b \xe2\x81\xa6"
                  "c \xe2\x80\xa9"
                  "d\n"
                  "R1224     \xc2\x85x \x9b[2J \xc2\xa0y \x07\n",
                  "NIVEX.OWN:2:12" + bidi("202E") + "NIVEX.OWN:2:17" + bidi("2066") +
                      "NIVEX.OWN:3:11" + control("0085") + "NIVEX.OWN:3:15" + control("009B") +
                      "NIVEX.OWN:3:24" + control("0007"),
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// Widths as the screen shows them: "   In 1990 " or eleven blanks before a
// dated or continued text, three blanks before a plain one.
struct WidthCase {
    // Used as the test's name, under the same limits as in CheckCase.
    const char* name;
    std::string line;
    std::size_t column; // of the first character past the screen, 0 when it fits
    // Screen columns with the indentation included, whereas the field above counts bytes of the
    // file's line. Not looked at when that field is 0.
    std::size_t width;
};

// Serves the same purpose as the overload for CheckCase: failures show the name rather than raw
// bytes.
void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.name;
}

class Width : public ::testing::TestWithParam<WidthCase> {};

// Puts a single line through the checker and expects either silence or one warning. The status
// stays 0 in both cases, since a line that wraps is no error.
TEST_P(Width, CountsScreenColumns) {
    const WidthCase& c = GetParam();
    const TempDir dir;
    // The S line in front gives the continued case a line of the same kind and date to follow;
    // without it a second warning would join the one expected. The CR before the line feed must
    // not count as a column, or the cases that fill exactly 80 would be reported.
    dir.write("NIVEX.OWN", "Own\r\nS0628     a line to continue\r\n" + c.line + "\r\n");
    const Outcome outcome = run_check({"NIVEX.OWN"}, dir.path());
    // Built from the two numbers, so a case in the table need not repeat the sentence.
    const std::string expected =
        c.column == 0
            ? ""
            : "NIVEX.OWN:3:" + std::to_string(c.column) + ": warning: the line is printed " +
                  std::to_string(c.width) + " columns wide: the 80-column screen wraps it here\n";
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.status, 0);
}

// Repeats a piece of several bytes, such as one UTF-8 character, which the fill constructor of
// std::string, taking a single char, cannot do.
std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Plain: 3 blanks and 77 characters make 80 and fit; the 78th makes 81 and stands in column 10 +
// 78 = 88 of the file. Dated or continued: 11 + 69 = 80 fits, and the 70th is at 10 + 70 = 80.
// Two-byte characters count once for the screen but twice for the position: 10 + 69 * 2 + 1 = 149.
// The tab case reaches 3 + 72 = 75, the tab moves on to 80, and x is the 81st column, at 10 + 72 +
// 2 = 84.
INSTANTIATE_TEST_SUITE_P(
    Lines, Width,
    ::testing::Values(
        WidthCase{"plain_77_fits", "S0628     " + std::string(77, 'a'), 0, 0},
        WidthCase{"plain_78_wraps", "S0628     " + std::string(78, 'a'), 88, 81},
        WidthCase{"dated_69_fits", "S06281990 " + std::string(69, 'a'), 0, 0},
        WidthCase{"dated_70_wraps", "S06281990 " + std::string(70, 'a'), 80, 81},
        WidthCase{"continued_70_wraps", "S0628    C" + std::string(70, 'a'), 80, 81},
        // A reminder prints its text alone, whatever its columns 6 to 9 hold.
        WidthCase{"reminder_with_a_last_day_77_fits", "R06200630 " + std::string(77, 'a'), 0, 0},
        WidthCase{"utf8_characters_69_fit", "S06281990 " + repeated("\xC3\xA9", 69), 0, 0},
        WidthCase{"utf8_characters_70_wrap", "S06281990 " + repeated("\xC3\xA9", 70), 149, 81},
        WidthCase{"tab_to_the_next_stop", "S0628     " + std::string(72, 'a') + "\tx", 84, 81}),
    [](const auto& info) { return std::string(info.param.name); });

// Errors fail this test, warnings do not: they are printed so that someone editing the data can
// see them.
TEST(Check, BundledMonthFilesHaveNoErrors) {
    const fs::path data = NIVEX_DATA_DIR;
    std::vector<std::string> files;
    // The table of abbreviations also holds an entry "BAD", which names no month and so has no
    // file.
    for (std::string_view month : month_abbreviations)
        if (month != "BAD") files.push_back((data / ("NIVEX." + std::string(month))).string());
    const Outcome outcome = run_check(files, data);
    // The severity is searched for with its colons and blanks, as a report writes it, so the word
    // "error" within an event's text does not match.
    EXPECT_EQ(outcome.out.find(": error: "), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    if (!outcome.out.empty()) std::cout << "Warnings on the bundled data:\n" << outcome.out;
}

// Users start from this file: its notes and every kind of reminder pass clean.
TEST(Check, ExamplePersonalFileIsClean) {
    // Stricter than the test of the bundled files: a warning fails it too, because the output must
    // be empty.
    const fs::path own = NIVEX_EXAMPLE_OWN;
    const Outcome outcome = run_check({own.string()}, own.parent_path());
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.status, 0);
}

// The file goes through one buffer of the run's size: lines across its
// edges, and one far longer than it, keep their numbers and reports.
TEST(Check, ReadsThroughTheRunsBuffer) {
    const TempDir dir;
    std::string bytes = "Own\n";
    for (int i = 0; i < 20000; ++i) bytes += "* a note, line " + std::to_string(i) + "\n";
    // 10 characters of fields and 100000 of text give the 100010 bytes in the report. No warning
    // about its width is expected beside the error.
    bytes += "S0628     " + std::string(100000, 'y') + "\n";
    for (int i = 0; i < 20000; ++i)
        bytes += "* a note after the long line " + std::to_string(i) + "\n";
    // A line known to draw a report: its number shows whether the count is still right at the end
    // of the file.
    bytes += "x0628     last\n";
    dir.write("NIVEX.JUN", bytes);
    const Outcome outcome = run_check({"NIVEX.JUN"}, dir.path());
    EXPECT_EQ(outcome.out,
              "NIVEX.JUN:20002:1: error: the line is 100010 bytes long and does not fit the read "
              "buffer with its line feed: the run ends with \"NIV009: Line too long in file\"\n"
              "NIVEX.JUN:40003:1: error: kind letter \"x\"" +
                  never_printed + "\n");
    EXPECT_EQ(outcome.status, 1);
}

// A sparse gigabyte of NULs is checked in the memory of a small file.
TEST(Check, MemoryDoesNotGrowWithTheFile) {
    // Two things are checked at once: the limit on address space makes the program fail if it
    // tries to hold the long line, and the reports show that it still counted every byte of it.
    const TempDir dir;
    const fs::path file = dir.write("NIVEX.OWN", "Own\n");
    // 2 to the power of 30, or 1073741824. The NULs stand between two line feeds, so this is also
    // the length expected in the report.
    constexpr std::uintmax_t nuls = std::uintmax_t{1} << 30;
    // The 4 is the length of "Own\n", which keeps its place. Growing a file this way fills it with
    // zeros without writing them, and a file system with sparse files gives them no space on disk.
    fs::resize_file(file, 4 + nuls);
    {
        // Opened for appending, because the default mode would cut the file back to nothing. The
        // block closes the stream, and so flushes it, before the checker runs.
        std::ofstream tail(file, std::ios::binary | std::ios::app);
        tail << "\nx0628     after\n";
    }
    // The command that prlimit is to start. The option is inserted in front of it, since prlimit
    // takes its own options before the command, and what follows the command belongs to that.
    std::vector<std::string> words{NIVEX_CHECK_BINARY, "NIVEX.OWN"};
#if !defined(__SANITIZE_ADDRESS__)
    // Address space for the program and its libraries, far below the file's size.
    words.insert(words.begin(), "--as=200000000");
#else
    // AddressSanitizer reserves far more address space than the limit above, so a program built
    // with it could not even start under it. In such a build the test checks the reports alone.
    words.insert(words.begin(), "--as=unlimited");
#endif
    const Outcome outcome = run_tool("/usr/bin/prlimit", words, dir.path());
    // The line is expected to give this one error, with no report on the NULs in it, although a
    // NUL in a shorter line does draw a control character warning.
    EXPECT_EQ(outcome.out, "NIVEX.OWN:2:1: error: the line is " + std::to_string(nuls) +
                               " bytes long and does not fit the read buffer with its line feed: "
                               "the run ends with \"NIV009: Line too long in file\"\n"
                               "NIVEX.OWN:3:1: error: kind letter \"x\"" +
                               never_printed + "\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 1);
}

// A name that cannot be read gets a report without line or column, and the checker goes on to the
// next name. The three reports come in the order of the arguments, and the status is 1 as for an
// error within a file.
TEST(Check, SaysWhatAFileIsThatIsNoRegularFile) {
    const TempDir dir;
    fs::create_directory(dir.path() / "NIVEX.OWN");
    const Outcome outcome = run_check({"NIVEX.OWN", "/dev/null", "missing"}, dir.path());
    EXPECT_EQ(outcome.out, "NIVEX.OWN: error: cannot be read: is a directory\n"
                           "/dev/null: error: cannot be read: is a character device\n"
                           "missing: error: cannot be read: No such file or directory\n");
    EXPECT_EQ(outcome.status, 1);
}

// A name from the command line is shown escaped as well.
TEST(Check, FileNamesShownEscaped) {
    // The name holds an escape sequence and a line feed. Printed raw, the line feed would break
    // one report into two lines and the sequence would act on the terminal.
    const TempDir dir;
    dir.write("own\x1b[2J\n.txt", "Own\nx0628     z\n");
    // This run is for the message on the option alone; the name in a report is looked at in a
    // second run without that option.
    const Outcome outcome = run_check({"own\x1b[2J\n.txt", "--bogus\x1b"}, dir.path());
    EXPECT_EQ(outcome.err, "nivex-check: unknown option '--bogus\\x1b'\n"
                           "Try 'nivex-check --help' for more information.\n");
    const Outcome checked = run_check({"own\x1b[2J\n.txt"}, dir.path());
    EXPECT_EQ(checked.out,
              "own\\x1b[2J\\n.txt:2:1: error: kind letter \"x\"" + never_printed + "\n");
}

// An error in the first file still leaves the later ones to be checked, and clean or merely warned
// files after it do not bring the status back to 0.
TEST(Check, StatusFollowsTheWorstFileInArgumentOrder) {
    const TempDir dir;
    dir.write("NIVEX.OWN", "Own\nS0628    8never\n");
    dir.write("NIVEX.JUN", "June\nS0628     fine\n");
    dir.write("NIVEX.JUL", "July\nx0701     bad kind\n");
    // The clean file comes first and adds nothing to the output; a warning in the second leaves
    // the status at 0.
    const Outcome warned = run_check({"NIVEX.JUN", "NIVEX.OWN"}, dir.path());
    EXPECT_EQ(warned.out, "NIVEX.OWN:2:10: warning: flag '8' is no weekday (1 Sunday ... 7 "
                          "Saturday): the line never applies\n");
    EXPECT_EQ(warned.status, 0);
    // A bad kind letter, a warning, a missing file and a directory in one run: their reports must
    // keep this order, with none held back or sorted by severity.
    const Outcome failed = run_check({"NIVEX.JUL", "NIVEX.OWN", "missing", "."}, dir.path());
    EXPECT_EQ(failed.out, "NIVEX.JUL:2:1: error: kind letter \"x\"" + never_printed +
                              "\n"
                              "NIVEX.OWN:2:10: warning: flag '8' is no weekday (1 Sunday ... 7 "
                              "Saturday): the line never applies\n"
                              "missing: error: cannot be read: No such file or directory\n"
                              ".: error: cannot be read: is a directory\n");
    EXPECT_EQ(failed.status, 1);
}

// The same July line goes into each file. Those ending in JUL, in whatever case and also in a
// subdirectory, must stay silent; the one ending in JUN must be told that its line is never shown.
TEST(Check, MonthFilesAreKnownByTheirExtensionInAnyCase) {
    const TempDir dir;
    const std::string july_line = "July\nS0715     mid-July\n";
    for (const char* name : {"NIVEX.JUL", "nivex.jul", "OTHER.Jul", "sub/FN.JUL"})
        dir.write(name, july_line);
    dir.write("NIVEX.JUN", july_line);
    const Outcome outcome =
        run_check({"NIVEX.JUL", "nivex.jul", "OTHER.Jul", "sub/FN.JUL", "NIVEX.JUN"}, dir.path());
    EXPECT_EQ(outcome.out, "NIVEX.JUN:2:2: warning: the line is dated in July, but this file is "
                           "read only in June: it is never shown\n");
}

// Mistakes in the command line end with 2, which keeps them apart from 1 for errors found in
// files. Both messages go to the error stream and point to --help.
TEST(Check, CommandLine) {
    const TempDir dir;
    const Outcome none = run_check({}, dir.path());
    EXPECT_EQ(none.err, "nivex-check: no event file named\n"
                        "Try 'nivex-check --help' for more information.\n");
    EXPECT_EQ(none.status, 2);
    const Outcome unknown = run_check({"--bogus", "NIVEX.OWN"}, dir.path());
    EXPECT_EQ(unknown.err, "nivex-check: unknown option '--bogus'\n"
                           "Try 'nivex-check --help' for more information.\n");
    EXPECT_EQ(unknown.status, 2);
    const Outcome help = run_check({"--help"}, dir.path());
    // Only the first line of the help is compared, so the description of the options can change
    // without touching this test.
    EXPECT_TRUE(help.out.starts_with("Usage: nivex-check [OPTION]... FILE...\n")) << help.out;
    EXPECT_EQ(help.status, 0);
    const Outcome version = run_check({"--version"}, dir.path());
    // Compared in full: a new version number has to be entered here too.
    EXPECT_EQ(version.out, "nivex-check (NIVEX) 2.0\n");
    EXPECT_EQ(version.status, 0);
    // After "--" a name that looks like an option is a file.
    dir.write("-h", "Own\nS0628     fine\n");
    // The same name before "--" would be taken for an option. The file is clean, so status 0 shows
    // that it was found and read.
    EXPECT_EQ(run_check({"--", "-h"}, dir.path()).status, 0);
}

// What the checker foresees, the program does: on the date named in a
// report, a run ends with that very error; a clean file runs on every date.

Outcome run_on(const TempDir& dir, int month, int day) {
    // The text takes 19 characters and the closing NUL, as in "2024-06-28 09:00:00"; snprintf
    // would cut longer text off rather than write past the end.
    char date[32];
    std::snprintf(date, sizeof date, "2024-%02d-%02d 09:00:00", month, day);
    return run_nivex({date, {"N"}, dir.path(), {}, ""});
}

// Gives each month a file with a title and no event lines, so that whatever a run shows or fails
// on comes from the NIVEX.OWN of the test, in whichever month it runs.
void write_month_files(const TempDir& dir) {
    for (int month = 1; month <= 12; ++month)
        dir.write("NIVEX." + std::string(month_abbreviations[month]), "Title\n");
}

// Turns a name as printed in a report back into 1 to 12, and gives 0 for anything else, which
// foreseen_in takes as a failure. The comparison is exact, upper and lower case included.
int month_number(const std::string& name) {
    for (int month = 1; month <= 12; ++month)
        if (month_names[month] == name) return month;
    return 0;
}

// The error a report of error 6 quotes, and the first date it names.
struct Foreseen {
    // The text between the quotation marks, without them, ready to be looked for in the program's
    // output.
    std::string error;
    // 1 to 12 once a date has been read; 0 means that none was found.
    int month = 0;
    int day = 0;
};

// From "... \"NIV006: Date should be MMDD not 0700\" on January 1 and 334 more days" it takes the
// quoted error, month 1 and day 1. When it returns false, found may be partly filled and must not
// be used.
bool foreseen_in(const std::string& report, Foreseen& found) {
    const std::size_t start = report.find("\"NIV006: ");
    if (start == std::string::npos) return false;
    // The search begins one past the opening quotation mark, or it would find that same mark
    // again.
    const std::size_t end = report.find('"', start + 1);
    found.error = report.substr(start + 1, end - start - 1);
    std::istringstream rest(report.substr(end + 1));
    std::string on, month;
    // Reading stops after the day; the count of further days is left alone, since one date is
    // enough to try the error on.
    rest >> on >> month >> found.day;
    found.month = month_number(month);
    // A quoted error without a readable date counts as not foreseen. The caller then expects
    // status 0, so a change in the wording of the report makes the test fail instead of slipping
    // through.
    return on == "on" && found.month != 0;
}

// Puts each line in a personal file of its own and asks the checker first. Its answer decides what
// the program must do: end with the quoted error on the named date, or run through on the dates
// tried.
TEST(CheckAgainstTheProgram, RangeErrorsHappenOnTheDateNamed) {
    for (const char* line :
         {"R0700    2Mondays in July", "R06280000 no last day", "R00100040 monthly",
          "R06281990 a year for a last day", "R0600 0700 column 6 blank: June alone",
          "R00250005 monthly, across the month's end", "R12200105 across the new year"}) {
        const TempDir dir;
        write_month_files(dir);
        dir.write("NIVEX.OWN", "Own\r\n" + std::string(line) + "\r\n");
        const Outcome checked = run_check({"NIVEX.OWN"}, dir.path());
        Foreseen foreseen;
        // The lines without a range error are tried on twelve dates. R00250005 covers the first of
        // each month and R12200105 covers January 1, so those runs also meet ranges that have
        // wrapped round.
        if (!foreseen_in(checked.out, foreseen)) {
            EXPECT_EQ(checked.status, 0) << line << ": " << checked.out;
            // No error foreseen: the first day of every month runs.
            for (int month = 1; month <= 12; ++month)
                EXPECT_EQ(run_on(dir, month, 1).status, 0) << line << " in month " << month;
            continue;
        }
        EXPECT_EQ(checked.status, 1);
        const Outcome run = run_on(dir, foreseen.month, foreseen.day);
        // With CR LF on both sides, the error must fill a line of the output by itself and match
        // the report's quotation to the last character.
        EXPECT_NE(run.out.find("\r\n" + foreseen.error + "\r\n"), std::string::npos)
            << line << ": " << run.out;
        EXPECT_EQ(run.status, 1);
    }
}

// Tries the two lengths on either side of the limit and compares the checker with the program on
// the same file.
TEST(CheckAgainstTheProgram, LongestLineIsTheLongestTheProgramReads) {
    // The length leaves out the line feed, which must fit into the buffer as well: 32763 bytes
    // with it still go in, 32764 do not.
    for (const std::size_t length : {std::size_t{32763}, std::size_t{32764}}) {
        const TempDir dir;
        // 10 characters of fields and the CR make the 11 taken off, so the line has exactly the
        // wanted length. The CR counts towards the buffer but not towards the width: 32763 - 11 =
        // 32752 characters and 3 blanks give the 32755 columns expected below.
        const std::string line = "S0628     " + std::string(length - 11, 'y') + "\r";
        dir.write("NIVEX.JUN", "June\n" + line + "\nS06281900 after\n");
        const Outcome checked = run_check({"NIVEX.JUN"}, dir.path());
        const Outcome run = run_on(dir, 6, 28);
        // Taken from the program's own output, and the checker's expected report is chosen by it.
        // The next line ties it to the length as well, so the two cannot agree on a wrong limit.
        const bool too_long = run.out.find("NIV009: Line too long in file") != std::string::npos;
        EXPECT_EQ(too_long, length == 32764);
        EXPECT_EQ(checked.out,
                  too_long ? "NIVEX.JUN:2:1: error: the line is 32764 bytes long and does not fit "
                             "the read buffer with its line feed: the run ends with \"NIV009: "
                             "Line too long in file\"\n"
                           : "NIVEX.JUN:2:88: warning: the line is printed 32755 columns wide: "
                             "the 80-column screen wraps it here\n");
        EXPECT_EQ(checked.status, too_long ? 1 : 0);
    }
}

TEST(CheckAgainstTheProgram, TitleTooLongForTheBuffer) {
    const TempDir dir;
    dir.write("NIVEX.JUN", std::string(32764, 't') + "\nS0628     x\n");
    const Outcome checked = run_check({"NIVEX.JUN"}, dir.path());
    EXPECT_EQ(checked.out, "NIVEX.JUN:1:1: error: the line is 32764 bytes long and does not fit "
                           "the read buffer with its line feed: the run ends with \"NIV009: Line "
                           "too long in file\"\n");
    EXPECT_NE(run_on(dir, 6, 28).out.find("NIV009: Line too long in file"), std::string::npos);
}

} // namespace
} // namespace nivex::testing
