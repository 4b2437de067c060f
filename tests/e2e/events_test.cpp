// Event files read, matched and reported by the built program.
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace nivex::testing {
namespace {

// Sunday 28 June 2026.
const char* const june_28 = "2026-06-28 08:15:00";
// This has to agree with june_28 in hour, weekday and date, so change the two together.
const std::string june_greeting = greeting("morning", "8:15am", "Sunday  June 28, 2026");

// The default word N turns the paging off, as NOPAUSE does, so long reports come out without
// prompts. A test that wants prompts passes an empty word list, and may pass the keys as input.
Outcome run_with(const TempDir& dir, const char* fake_time, std::vector<std::string> words = {"N"},
                 std::string input = "") {
    return run_nivex({fake_time, std::move(words), dir.path(), {}, std::move(input)});
}

// Both files are merged into sections in the order B, S, R, with the personal lines leading in
// each. Month 00 in S0028 matches June, and a C in the tenth column prints its line as a
// continuation, indented and without a year. "Holiday week" stays out although the 28th lies
// between the 25th and the 30th: its second date starts one column later than the one in R06200630
// below.
TEST(Report, WholeReportPersonalLinesFirstInEachSection) {
    const TempDir dir;
    dir.write("NIVEX.OWN", "My own file\r\n"
                           "R0628     Dentist at ten\r\n"
                           "B06281990 Sam\r\n"
                           "S0028     Pay the rent\r\n"
                           "R0625 0630Holiday week\r\n");
    dir.write("NIVEX.JUN", "June\r\n"
                           "B06281712 Jean-Jacques Rousseau, philosopher.\r\n"
                           "S06281914 Archduke Franz Ferdinand is shot in Sarajevo.\r\n"
                           "S06281919 The Treaty of Versailles is signed, formally ending the\r\n"
                           "S0628    Cwar between Germany and the Allies.\r\n"
                           "S06291900 Not today.\r\n");
    const Outcome outcome = run_with(dir, june_28, {});
    EXPECT_EQ(outcome.out,
              june_greeting +
                  "\nHappy Birthday to...\r\n"
                  "   In 1990 Sam\r\n"
                  "   In 1712 Jean-Jacques Rousseau, philosopher.\r\n"
                  "\nOn this day...\r\n"
                  "   Pay the rent\r\n"
                  "   In 1914 Archduke Franz Ferdinand is shot in Sarajevo.\r\n"
                  "   In 1919 The Treaty of Versailles is signed, formally ending the\r\n"
                  "           war between Germany and the Allies.\r\n"
                  "\nAnd remember...\r\n"
                  "   Dentist at ten\r\n"
                  "\r\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
}

// Headings and the closing empty line are the program's own text and keep CRLF, while an event
// line goes out with the line end it has in its file.
TEST(Report, LineFeedFilesGiveBareLineFeeds) {
    const TempDir dir;
    dir.write("NIVEX.JUN", "June\nS06281914 Sarajevo.\nR06200630 Holiday\n");
    EXPECT_EQ(run_with(dir, june_28).out, june_greeting + "\nOn this day...\r\n"
                                                          "   In 1914 Sarajevo.\n"
                                                          "\nAnd remember...\r\n"
                                                          "   Holiday\n"
                                                          "\r\n");
}

// The lower-case b is no known kind, so no heading appears. Its date does match today, and so the
// "Nothing has ever happened today" line is left out as well.
TEST(Report, OnlyOtherKindsPrintNothingAtAll) {
    const TempDir dir;
    dir.write("NIVEX.JUN", "June\r\nb0628     lower case\r\n");
    EXPECT_EQ(run_with(dir, june_28).out, june_greeting + "\r\n");
}

std::string numbered(char kind, int n) {
    return std::string(1, kind) + "06281900 line " + std::to_string(n) + "\r\n";
}

std::string printed(int n) {
    return "   In 1900 line " + std::to_string(n) + "\r\n";
}

const std::string prompt = "\r\nPress SPACE for more...\r\n";

// The first page has room for fewer event lines, because the greeting and the heading stand on it.
// Later prompts come 24 lines apart: 18, 42, 66, 90, and the next would be 114. A hundred lines is
// also the most a report accepts; one more gives NIV003.
TEST(Paging, PromptsBeforeLines18_42_66_90OfOneSection) {
    const TempDir dir;
    std::string file = "June\r\n";
    for (int i = 1; i <= 100; ++i) file += numbered('S', i);
    dir.write("NIVEX.JUN", file);
    std::string expected = june_greeting + "\nOn this day...\r\n";
    for (int i = 1; i <= 100; ++i) {
        if (i == 18 || i == 42 || i == 66 || i == 90) expected += prompt;
        expected += printed(i);
    }
    // The input holds four bytes, one for each of the four prompts.
    const Outcome outcome = run_with(dir, june_28, {}, "abcd");
    EXPECT_EQ(outcome.out, expected + "\r\n");
    EXPECT_EQ(outcome.status, 0);

    // The same file with NOPAUSE gives the same lines in one piece, without waiting for input.
    std::string unpaged = june_greeting + "\nOn this day...\r\n";
    for (int i = 1; i <= 100; ++i) unpaged += printed(i);
    EXPECT_EQ(run_with(dir, june_28, {"NOPAUSE"}).out, unpaged + "\r\n");
}

// The heading of a new section is written before the page is checked. Seventeen B lines fill the
// page, so the first S line brings out its heading, then the prompt, then itself. With no input at
// all the run still goes on to the end after the prompt.
TEST(Paging, HeaderLateOnThePageIsFollowedByThePrompt) {
    const TempDir dir;
    std::string file = "June\r\n";
    for (int i = 1; i <= 17; ++i) file += numbered('B', i);
    for (int i = 18; i <= 19; ++i) file += numbered('S', i);
    dir.write("NIVEX.JUN", file);
    std::string expected = june_greeting + "\nHappy Birthday to...\r\n";
    for (int i = 1; i <= 17; ++i) expected += printed(i);
    expected += "\nOn this day...\r\n" + prompt + printed(18) + printed(19) + "\r\n";
    EXPECT_EQ(run_with(dir, june_28, {}, "").out, expected);
}

TEST(Paging, LinesThatPrintNothingStillCount) {
    const TempDir dir;
    std::string file = "June\r\n";
    // Seventeen dated lines restricted to today's weekday write nothing.
    for (int i = 1; i <= 17; ++i) file += "S062819001silent\r\n";
    // This is the eighteenth match but the first to show any text. The prompt before it proves
    // that the page count follows matches and not printed lines.
    file += numbered('S', 18);
    dir.write("NIVEX.JUN", file);
    EXPECT_EQ(run_with(dir, june_28, {}, "").out,
              june_greeting + "\nOn this day...\r\n" + prompt + printed(18) + "\r\n");
}

// One match more than the hundred a report can hold.
std::string hundred_and_one_matches() {
    std::string file = "June\r\n";
    for (int i = 1; i <= 101; ++i) file += numbered('S', i);
    return file;
}

// The two file texts are written as they stand, and an empty one leaves that file out of the
// directory. The report field is what must follow the greeting.
struct ErrorCase {
    const char* name;
    std::string own;   // empty: no personal file
    std::string month; // empty: no month file
    std::string report;
};

// GoogleTest finds this overload by the type of its argument and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class Errors : public ::testing::TestWithParam<ErrorCase> {};

// Whatever the greeting wrote stays; then the one report line, status 1, no report.
TEST_P(Errors, EndTheRunAfterTheGreeting) {
    const ErrorCase& c = GetParam();
    const TempDir dir;
    if (!c.own.empty()) dir.write("NIVEX.OWN", c.own);
    if (!c.month.empty()) dir.write("NIVEX.JUN", c.month);
    const Outcome outcome = run_with(dir, june_28);
    EXPECT_EQ(outcome.out, june_greeting + c.report);
    EXPECT_EQ(outcome.status, 1);
}

// The bad range is reported although it is for Mondays in July and today is a Sunday in June, so
// ranges are checked before weekday or month can rule a line out. The missing month file stops the
// run before the personal match is printed. The long line takes 10 + 32764 + 2 bytes, more than
// the buffer of 32764. GoogleTest accepts just letters, digits and underscores in the names the
// lambda returns.
INSTANTIATE_TEST_SUITE_P(
    Reports, Errors,
    ::testing::Values(ErrorCase{"hundred_and_first_match", "", hundred_and_one_matches(),
                                "\r\nNIV003: Maximum messages reached. \r\n"},
                      ErrorCase{"malformed_range_on_any_weekday",
                                "Own\r\nR0700    2Mondays in July\r\n",
                                "June\r\nS06281914 Sarajevo.\r\n",
                                "\r\nNIV006: Date should be MMDD not 0700\r\n"},
                      ErrorCase{"missing_month_file_after_personal_matches",
                                "Own\r\nR0628     Dentist\r\n", "",
                                "\r\nNIV007: Unable to open file NIVEX.JUN\r\n"},
                      ErrorCase{"line_that_cannot_fit_the_buffer", "",
                                "June\r\nS06281900 " + std::string(32764, 'x') + "\r\n",
                                "\r\nNIV009: Line too long in file NIVEX.JUN\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest line that still works, against the one that gives NIV009 above. The short line after
// it shows that reading goes on at the right byte once the buffer has been filled to the end.
TEST(LongLines, LineFillingTheBufferWithItsLineFeedIsRead) {
    const TempDir dir;
    const std::string text(32764 - 11, 'y'); // 10 columns + text + LF = 32764 bytes
    dir.write("NIVEX.JUN", "June\r\nS0628     " + text + "\nS06281900 after\n");
    EXPECT_EQ(run_with(dir, june_28).out,
              june_greeting + "\nOn this day...\r\n   " + text + "\n   In 1900 after\n\r\n");
}

TEST(LongLines, FileOfTwentyThousandByteLines) {
    const TempDir dir;
    std::string file = "June\r\n";
    std::string expected = june_greeting + "\nOn this day...\r\n";
    for (int i = 0; i < 12; ++i) {
        const std::string text = std::to_string(i) + std::string(20000, 'a' + i);
        file += (i % 3 == 0 ? "S0628     " : "S0627     ") + text + "\r\n";
        if (i % 3 == 0) expected += "   " + text + "\r\n";
    }
    dir.write("NIVEX.JUN", file);
    EXPECT_EQ(run_with(dir, june_28).out, expected + "\r\n");
}

// Each matching line follows one too short to hold a date: nothing, a lone CR, or a single
// character. Skipping such a line must not take the next one with it.
TEST(LineEnds, EmptyAndCarriageReturnLinesHideNothing) {
    const TempDir dir;
    dir.write("NIVEX.JUN", "June\r\n\nS06281900 after an empty line\r\n\r\n"
                           "S06281901 after a lone CR\r\nx\nS06281902 after one character\r\n");
    EXPECT_EQ(run_with(dir, june_28).out, june_greeting + "\nOn this day...\r\n"
                                                          "   In 1900 after an empty line\r\n"
                                                          "   In 1901 after a lone CR\r\n"
                                                          "   In 1902 after one character\r\n"
                                                          "\r\n");
}

// The missing line end is made up by a bare line feed, not CRLF, and the program's closing CRLF
// follows it.
TEST(LineEnds, LastLineWithoutLineFeedIsPrinted) {
    const TempDir dir;
    dir.write("NIVEX.JUN", "June\r\nS06281914 Sarajevo.");
    const Outcome outcome = run_with(dir, june_28);
    EXPECT_EQ(outcome.out, june_greeting + "\nOn this day...\r\n   In 1914 Sarajevo.\n\r\n");
    EXPECT_EQ(outcome.status, 0);
}

// Read past its end, R0620 would take the bytes of the following line for its end date. Each short
// line prints as the three-blank indent, empty text and a bare line feed. The second run, on June
// 20, shows that the reminder does match on its own day.
TEST(LineEnds, ColumnsNeverComeFromTheNextLine) {
    const TempDir dir;
    // "R0620" alone is a one-day reminder; "S0628" has no year and no flag.
    dir.write("NIVEX.OWN", "Own\r\nR0620\r\nS0628\r\nS06281900 next\r\n");
    dir.write("NIVEX.JUN", "June\r\n");
    EXPECT_EQ(run_with(dir, june_28).out,
              june_greeting + "\nOn this day...\r\n   \n   In 1900 next\r\n\r\n");
    EXPECT_EQ(run_with(dir, "2026-06-20 08:15:00").out,
              greeting("morning", "8:15am", "Saturday  June 20, 2026") +
                  "\nAnd remember...\r\n   \n\r\n");
}

TEST(Ranges, FebruaryFollowsTheReportedYear) {
    const TempDir dir;
    // Day 0229 is March 1 only in a year whose February has 28 days.
    dir.write("NIVEX.OWN", "Own\r\nR02280229 end of February\r\n");
    dir.write("NIVEX.MAR", "March\r\n");
    // 2000 is divisible by 400 and has a February 29. March 1 is its day 61, past the range that
    // ends on day 60.
    EXPECT_EQ(run_with(dir, "2000-03-01 08:15:00").out,
              greeting("morning", "8:15am", "Wednesday  March 1, 2000") +
                  "\nNothing has ever happened today...\r\n");
    // 2100 is divisible by 100 but not by 400, so its February has 28 days. March 1 is day 60
    // there, the very day on which the range ends.
    EXPECT_EQ(run_with(dir, "2100-03-01 08:15:00").out,
              greeting("morning", "8:15am", "Monday  March 1, 2100") +
                  "\nAnd remember...\r\n   end of February\r\n\r\n");
}

TEST(Ranges, ReachAcrossTheNewYear) {
    const TempDir dir;
    // Both ranges end on an earlier date than they start, which makes them wrap round. The first
    // wraps at the end of the year; the second has month 00 and runs from the 25th of a month to
    // the 5th of the next. December 28 and January 4 lie in both.
    dir.write("NIVEX.OWN", "Own\r\nR12200105 holidays\r\nR00250005 end of the month\r\n");
    dir.write("NIVEX.DEC", "December\r\n");
    dir.write("NIVEX.JAN", "January\r\n");
    const std::string both = "\nAnd remember...\r\n   holidays\r\n   end of the month\r\n\r\n";
    EXPECT_EQ(run_with(dir, "2026-12-28 08:15:00").out,
              greeting("morning", "8:15am", "Monday  December 28, 2026") + both);
    EXPECT_EQ(run_with(dir, "2027-01-04 08:15:00").out,
              greeting("morning", "8:15am", "Monday  January 4, 2027") + both);
}

// One matching line placed at every offset around the end of the first read,
// after each kind of line that could upset the cut between two reads.
TEST(ReadBoundaries, EveryLineExaminedOnceAroundTheCut) {
    // Nothing before the match, an empty line, a lone CR, a one-character line, and an ordinary
    // line for another day.
    const std::string before_kinds[] = {"", "\n", "\r\n", "x\n", "S0101     filler\r\n"};
    for (const std::string& before : before_kinds) {
        // The matching line is 17 bytes long. At offset -24 it ends before byte 32764, at -17 it
        // ends exactly there, from -16 to -1 it is cut, and from 0 on it starts at or after that
        // byte.
        for (int offset = -24; offset <= 8; ++offset) {
            const TempDir dir;
            std::string file = "June\r\n";
            // The file must have this size before the chosen line is added, so that the match
            // itself starts at byte 32764 + offset.
            const std::size_t target = 32764 + offset - before.size();
            while (file.size() + 60 < target) file += "S0101     filler filler filler\r\n";
            // Filler lines are 32 bytes long and stop once at most 60 bytes remain, which leaves a
            // gap of 29 to 60. Taking off the 10 columns and the CRLF therefore cannot go below
            // zero, and this line brings the file to the target exactly.
            file += "S0101     " + std::string(target - file.size() - 12, 'f') + "\r\n";
            file += before + "S06281900 match\r\nS06281901 next\r\n";
            dir.write("NIVEX.JUN", file);
            ASSERT_EQ(run_with(dir, june_28).out,
                      june_greeting +
                          "\nOn this day...\r\n   In 1900 match\r\n   In 1901 next\r\n\r\n")
                << "offset " << offset << " after " << before.size() << " bytes";
        }
    }
}

// Random line lengths, empty lines and CR-only lines over several reads:
// exactly the matching lines come out, in order.
TEST(ReadBoundaries, RandomLinesOverManyReads) {
    // The seed is fixed and the numbers are cut down with % instead of a library distribution,
    // whose results may differ between implementations. The same file is thus built on every
    // platform.
    std::mt19937 random(2026);
    const TempDir dir;
    std::string file = "June\r\n";
    std::string expected = june_greeting + "\nOn this day...\r\n";
    // 400000 bytes are more than twelve buffers of 32764. The limit of 99 matches stays below the
    // hundred a report can hold; after that, shape 2 gives a line for another day.
    for (int n = 0, matches = 0; file.size() < 400000; ++n) {
        const int shape = static_cast<int>(random() % 10);
        if (shape == 0)
            file += "\n";
        else if (shape == 1)
            file += "\r\n";
        else if (shape == 2 && matches < 99) {
            // The number is the count of lines so far, so each match is unique and a lost, doubled
            // or misplaced one shows.
            std::string text = "m";
            text += std::to_string(n);
            file += "S0628     " + text + "\r\n";
            expected += "   " + text + "\r\n";
            ++matches;
        } else {
            file += "S0627     " + std::string(random() % 3000, 'z') + "\r\n";
        }
    }
    dir.write("NIVEX.JUN", file);
    EXPECT_EQ(run_with(dir, june_28).out, expected + "\r\n");
}

} // namespace
} // namespace nivex::testing
