// The small pieces the tools are built from, case by case.
#include "calendar/date_context.hpp"
#include "events/record.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "tools/common/escape.hpp"
#include "tools/import/dates.hpp"
#include "tools/write/month_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivex::tools {
namespace {

// The month and day are compared only where kind is fixed, so the zeros in other rows are filler
// and say nothing about what the reader returns there.
struct DateCase {
    const char* text;
    DateKind kind;
    int month;
    int day;
};

TEST(CalendarDates, FormsAndWhatTheyAre) {
    // Passed in as an extra name for Easter, which "Ostern+1" uses. "Paskha+49" is not in this
    // list and must be read all the same.
    const std::vector<std::string> easter_names{"Ostern"};
    // In a pair of numbers the month comes first unless only the other order gives a date: "1/5"
    // is January 5, while "31/12" is December 31. A lone number up to 12 is the first day of that
    // month, and a larger one is a day of every month, so "12" gives December 1 but "13" gives
    // every_month. February 29 counts as a fixed date, since no year is known here. Text that
    // cannot be read as a date is unknown; a readable date that no calendar has, such as "Apr 31",
    // is impossible.
    const DateCase cases[] = {
        {"01/05", DateKind::fixed, 1, 5},        {"1/5", DateKind::fixed, 1, 5},
        {"12/31", DateKind::fixed, 12, 31},      {"31/12", DateKind::fixed, 12, 31},
        {"02/29", DateKind::fixed, 2, 29},       {"Jan 1", DateKind::fixed, 1, 1},
        {"January 1", DateKind::fixed, 1, 1},    {"1 Jan", DateKind::fixed, 1, 1},
        {"Jan. 15", DateKind::fixed, 1, 15},     {"15 june", DateKind::fixed, 6, 15},
        {"MAY 4", DateKind::fixed, 5, 4},        {"Sept 3", DateKind::fixed, 9, 3},
        {"jan/11", DateKind::fixed, 1, 11},      {"June", DateKind::fixed, 6, 1},
        {"Ma 4", DateKind::unknown, 0, 0},       {"Mays 4", DateKind::unknown, 0, 0},
        {"02/30", DateKind::impossible, 0, 0},   {"13/13", DateKind::impossible, 0, 0},
        {"00/05", DateKind::impossible, 0, 0},   {"Apr 31", DateKind::impossible, 0, 0},
        {"Easter", DateKind::easter, 0, 0},      {"easter-2", DateKind::easter, 0, 0},
        {"Paskha+49", DateKind::easter, 0, 0},   {"Ostern+1", DateKind::easter, 0, 0},
        {"May Sun+2", DateKind::weekday, 0, 0},  {"04/SunLast", DateKind::weekday, 0, 0},
        {"10/LastSun", DateKind::weekday, 0, 0}, {"SunThird Sep", DateKind::weekday, 0, 0},
        {"Thursday", DateKind::weekday, 0, 0},   {"sep/TueThird", DateKind::weekday, 0, 0},
        {"Mon-1", DateKind::weekday, 0, 0},      {"Sund 4", DateKind::unknown, 0, 0},
        {"* 15", DateKind::every_month, 0, 0},   {"15 *", DateKind::every_month, 0, 0},
        {"06", DateKind::fixed, 6, 1},           {"6", DateKind::fixed, 6, 1},
        {"12", DateKind::fixed, 12, 1},          {"13", DateKind::every_month, 0, 0},
        {"31", DateKind::every_month, 0, 0},     {"09/23*", DateKind::moving, 0, 0},
        {"mei/01", DateKind::unknown, 0, 0},     {"1/2/3", DateKind::unknown, 0, 0},
        {"123/4", DateKind::unknown, 0, 0},      {"", DateKind::unknown, 0, 0},
    };
    for (const DateCase& c : cases) {
        const CalendarDate date = read_calendar_date(c.text, easter_names);
        EXPECT_EQ(date.kind, c.kind) << c.text;
        if (c.kind == DateKind::fixed) {
            EXPECT_EQ(date.month, c.month) << c.text;
            EXPECT_EQ(date.day, c.day) << c.text;
        }
    }
}

// The width here is that of the first piece alone; the width of the later pieces is the last
// argument of the call.
struct WrapCase {
    std::string text;
    std::size_t first_width;
    std::vector<std::string> pieces;
};

TEST(WrapText, CutsAtBlanksWithinTheWidth) {
    // One character in two bytes. Five of them take ten bytes but must still fit a width of 5, so
    // a wrap that counted bytes would fail the last two rows.
    const std::string e = "\xC3\xA9";
    std::string five_e;
    for (int i = 0; i < 5; ++i) five_e += e;
    const WrapCase cases[] = {
        {"", 5, {""}},
        {"aaaaa", 5, {"aaaaa"}},
        {"aa bb", 5, {"aa bb"}},
        {"aa bbb", 5, {"aa", "bbb"}},
        {"aaaaa bb", 5, {"aaaaa", "bb"}},   // the blank right after a full line
        {"aa   bbbbb", 5, {"aa", "bbbbb"}}, // blanks at a cut are dropped
        {"aaaaaaa", 5, {"aaaaa", "aa"}},    // a word too long is cut
        {"a bbbbbbbbbbb", 5, {"a", "bbbbb", "bbbbb", "b"}},
        {five_e + e, 5, {five_e, e}}, // characters, not bytes
        {e + " " + five_e, 5, {e, five_e}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrap_text(c.text, c.first_width, 5), c.pieces) << c.text;
    // The two widths differ here: "aaa" fills the first piece of 3, and "bbb ccc" then fits
    // exactly into 7. Using 3 throughout would give three pieces.
    EXPECT_EQ(wrap_text("aaa bbb ccc", 3, 7), (std::vector<std::string>{"aaa", "bbb ccc"}));
}

// The year is split off only after a comma and exactly one blank, with four digits that end the
// text or are followed by one question mark, which is dropped. Otherwise the year is empty and the
// text comes back whole, trailing blank included.
TEST(TrailingYear, OnlyFourDigitsAfterACommaAtTheEnd) {
    const std::pair<const char*, YearAndText> cases[] = {
        {"Born, 1959", {"1959", "Born"}},
        {"Born, 1757?", {"1757", "Born"}},
        {", 1959", {"1959", ""}},
        {"Born, 1959 ", {"", "Born, 1959 "}},
        {"Born,1959", {"", "Born,1959"}},
        {"Born, 959", {"", "Born, 959"}},
        {"Born, 11959", {"", "Born, 11959"}},
        {"Born 1959", {"", "Born 1959"}},
        {"Born, 1797, in a town", {"", "Born, 1797, in a town"}},
    };
    for (const auto& [text, expected] : cases) {
        const YearAndText split = split_trailing_year(text);
        EXPECT_EQ(split.year, expected.year) << text;
        EXPECT_EQ(split.text, expected.text) << text;
    }
}

// The core's date forms asked for any day, not only the reported one.
TEST(DateForms, MatchTheDayTheirTextsName) {
    // Zeros in the month or the day stand for any: "S0028" matches the 28th of a month and "S0600"
    // a day in June. With both zero, "S0000" matches nothing. The range from June 20 to June 30
    // covers the day asked for and still gives false.
    const std::pair<const char*, bool> on_june_28[] =
        {
            {"S0628     ", true},  {"S0028     ", true},  {"S0600     ", true},
            {"S0629     ", false}, {"S0000     ", false}, {"S0528     ", false},
            {"R06200630 ", false}, // a range is not a date form
        };
    for (const auto& [line, expected] : on_june_28)
        EXPECT_EQ(date_form_matches(read_record(line), "06", "28"), expected) << line;
    // A second date, so that a match tied to June 28 alone would not pass.
    EXPECT_TRUE(date_form_matches(read_record("S1231     "), "12", "31"));
}

TEST(LineForms, AsTheReportPrintsThem) {
    // The form hangs on the year in columns 6 to 9 together with column 10. A C in column 10 makes
    // a continuation. A 3 there is plain while the year is blank, but gives none once a year
    // stands before it, and an x after a year gives none too.
    const std::pair<const char*, LineForm> cases[] = {
        {"S06281990 dated", LineForm::dated},
        {"S0628     plain", LineForm::plain},
        {"S0628  12 plain: columns 6 and 7 blank", LineForm::plain},
        {"R06200630 a reminder is plain", LineForm::plain},
        {"S06281990Ccontinued", LineForm::continuation},
        {"S0628    3plain on its weekday", LineForm::plain},
        {"S062819903nothing", LineForm::none},
        {"S06281990xnothing", LineForm::none},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(line_form(read_record(line)), expected) << line;
}

// What a terminal would act on is written out; characters stay.
TEST(Escaped, ControlBytesAndBrokenCharacters) {
    // The string with a zero byte is given its length, since a plain literal would end at that
    // byte. Some literals are split because a hex escape takes in each hex digit that follows:
    // unsplit, "\x9b2" would be read as one escape. Bytes that form no valid character are written
    // out one by one, each as two hex digits.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, 1990", "plain text, 1990"},
        {std::string("a\0b", 3), "a\\0b"},
        {"\x1b[2J", "\\x1b[2J"},
        {"\t\r\n\x7f\x01", "\\t\\r\\n\\x7f\\x01"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},           // a C1 control, which some terminals obey
        {"\xc2\x9f", "\\xc2\\x9f"}, // the last C1 control
        {"\xc2\xa0", "\xc2\xa0"},   // the first character past them
        {"\xe2\x80\xae"
         "abc",
         "\\xe2\\x80\\xaeabc"},                       // a bidirectional override
        {"\xc3", "\\xc3"},                            // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                   // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\x80x", "\\x80x"},
    };
    // A failure is labelled with the escaped form, so that the raw control bytes do not reach the
    // terminal through the label.
    for (const auto& [text, shown] : cases) EXPECT_EQ(escaped(text), shown) << shown;
}

} // namespace
} // namespace nivex::tools
