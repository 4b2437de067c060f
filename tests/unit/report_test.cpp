/*
 * Checks the text that print_report makes from stored matches. Lines go into the match table
 * through store_match, and the captured output shows them grouped by kind: birthdays, then events,
 * then reminders, whatever order they were stored in.
 */
#include "app/run.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "tests/support/capture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nivex {
namespace {

// Stores `lines` as matches for Sunday 2026-06-28 and returns the report.
std::string report_of(std::initializer_list<std::string_view> lines) {
    // Empties the match table, so that a second report in the same test holds only its own lines.
    reset_run_records();
    testing::report_on({.year = 2026, .month = 6, .day = 28});
    line_count = 4;
    for (const std::string_view line : lines) store_match(line);
    return testing::capture_stdout([] { print_report(false); });
}

// Columns 5 and 6 decide whether a line has a year: "  14" there makes it plain. The text starts
// at column 10 and keeps its carriage return, which is why the birthday, stored without one, ends
// in a bare line feed.
TEST(ReportForms, ChosenByFlagYearAndKind) {
    EXPECT_EQ(report_of({
                  "S06281914 dated\r",
                  "S0628    Ccontinued\r",
                  "S0628  14 no year in columns 5 and 6\r",
                  "R06280630 a reminder shows only its text\r",
                  "S06281914xother flag with a year writes nothing\r",
                  "S0628  19xother flag without a year is plain\r",
                  "B06281900 birthday",
                  "b0628     no section\r",
                  "S062819141on the weekday, with a year: nothing\r",
              }),
              "\nHappy Birthday to...\r\n"
              "   In 1900 birthday\n"
              "\nOn this day...\r\n"
              "   In 1914 dated\r\n"
              "           continued\r\n"
              "   no year in columns 5 and 6\r\n"
              "   other flag without a year is plain\r\n"
              "\nAnd remember...\r\n"
              "   a reminder shows only its text\r\n");
}

// "S062819" has only half a year, and just those two digits are written. In "R0628\r" the carriage
// return stands in column 5, before the text, so it is not printed.
TEST(ReportForms, ShortLinesReadNothingPastTheirEnd) {
    EXPECT_EQ(report_of({"S0628", "S062819", "R0628\r"}), "\nOn this day...\r\n"
                                                          "   \n"
                                                          "   In 19\n"
                                                          "\nAnd remember...\r\n"
                                                          "   \n");
}

// A heading is written only with its section, so these two matches leave the output empty.
TEST(ReportForms, OnlyOtherKindsWriteNothing) {
    EXPECT_EQ(report_of({"b0628     lower case", "X0628     unknown"}), "");
}

} // namespace
} // namespace nivex
