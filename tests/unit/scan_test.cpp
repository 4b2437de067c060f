#include "app/run.hpp"
#include "events/scan.hpp"
#include "tests/support/capture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivex {
namespace {

std::vector<std::string> stored_lines() {
    std::vector<std::string> lines;
    for (std::int16_t i = 0; i < MatchTable.count; ++i)
        lines.emplace_back(MatchTable.lines[i].view());
    return lines;
}

// 2026-06-28 is a Sunday: weekday digit '1'.
constexpr platform::Date june_28{.year = 2026, .month = 6, .day = 28};

std::vector<std::string> matches_on(const platform::Date& on, std::string_view chunk) {
    reset_run_records();
    testing::report_on(on);
    match_chunk({chunk.data(), chunk.size()});
    return stored_lines();
}

using Lines = std::vector<std::string>;

TEST(MatchRules, DateFormsInOrder) {
    EXPECT_EQ(matches_on(june_28, "S0028     every 28th\n"
                                  "S0600     all June\n"
                                  "S0628     the day\n"
                                  "S0629     not today\n"
                                  "S0000     four zeros\n"
                                  "S0528     other month\n"
                                  "b0628     any kind letter\n"),
              (Lines{"S0028     every 28th", "S0600     all June", "S0628     the day",
                     "b0628     any kind letter"}));
}

TEST(MatchRules, WeekdayFilterAppliesToEveryRule) {
    EXPECT_EQ(matches_on(june_28, "S062819141on a Sunday only\n"
                                  "S062819142on a Monday only\n"
                                  "R062006301range, Sunday only\n"
                                  "R062006307range, Saturday only\n"
                                  "S0628    0never\n"
                                  "S0628    8never\n"
                                  "S0628    9never\n"
                                  "S0628    xany other flag\n"),
              (Lines{"S062819141on a Sunday only", "R062006301range, Sunday only",
                     "S0628    xany other flag"}));
}

TEST(MatchRules, RangeOnlyForRemindersNoFormMatched) {
    // A malformed range is never evaluated on the date its field names.
    EXPECT_EQ(matches_on(june_28, "R06280000 the day itself\nS06200630 not a reminder\n"),
              (Lines{"R06280000 the day itself"}));
}

TEST(MatchRules, LineEndsReadAsBlanks) {
    // "S0628" alone: the flag is past the line's end, so it is blank.
    EXPECT_EQ(matches_on(june_28, "S0628\nS0628\r\nR0628\n\n\r\nS0628    1kept\r\n"),
              (Lines{"S0628", "S0628\r", "R0628", "S0628    1kept\r"}));
}

TEST(MatchRules, LastLineWithoutLineFeedIsStored) {
    EXPECT_EQ(matches_on(june_28, "S0101     no\nS0628     last"), (Lines{"S0628     last"}));
}

// Full lines of `bytes` bytes in all that match nothing on 28 June.
std::string filler(std::size_t bytes) {
    std::string lines;
    for (; bytes >= 17; bytes -= 17) lines += "S0627     filler\n";
    if (bytes > 0) lines += std::string(bytes - 1, 'x') + "\n";
    return lines;
}

// Most lines are passed over many bytes at a time; a matching line is stored
// wherever it falls, at every distance from the chunk's start, followed by
// more lines or ending the chunk without its line feed.
TEST(MatchRules, MatchStoredWhereverItFalls) {
    for (const std::string line :
         {"S0628     day", "R06200630 range", "S0028     monthly", "S0600     month", "R0628"}) {
        for (std::size_t offset = 0; offset < 150; ++offset) {
            EXPECT_EQ(matches_on(june_28, filler(offset) + line + "\n" + filler(150)), Lines{line})
                << line << " after " << offset << " bytes";
            EXPECT_EQ(matches_on(june_28, filler(offset) + line), Lines{line})
                << line << " ending the chunk after " << offset << " bytes";
        }
    }
}

// Short lines put the next line's bytes where day columns would be.
TEST(MatchRules, ShortLinesBorrowNoColumns) {
    const std::string short_lines = "S\nS0\nS06\nS062\nxx28\nab00\n";
    EXPECT_EQ(matches_on(june_28, filler(100) + short_lines + filler(100)), Lines{});
    EXPECT_EQ(matches_on(june_28, short_lines + "S0628 x"), Lines{"S0628 x"});
}

// A line of today that ends before its flag: read past its end, column 9
// would be a Saturday digit of the line after it, and the line dropped on
// this Sunday.
TEST(MatchRules, ShortLineBorrowsNoFlag) {
    for (const std::string line : {"S0628", "S0628\r", "S0628  ", "S0628   "}) {
        const std::string next = std::string(8 - line.size(), '7') + "7     after";
        EXPECT_EQ(matches_on(june_28, line + "\n" + next + "\n"), Lines{line}) << line;
        EXPECT_EQ(matches_on(june_28, filler(60) + line + "\n" + next + "\n" + filler(60)),
                  Lines{line})
            << line << " among other lines";
    }
}

TEST(MatchTableDeathTest, HundredFirstMatchIsErrorThree) {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "S0628     line\n";
    EXPECT_EQ(matches_on(june_28, hundred).size(), 100u);
    EXPECT_EXIT(matches_on(june_28, hundred + "S0628     one too many\n"),
                ::testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace nivex
