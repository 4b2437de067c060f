// The example personal file, examples/NIVEX.OWN, as the user's guide to event
// files shows it: what it prints on its sample days, and that none of its
// lines stops a run on any day of the year.
#include "calendar/date_context.hpp"
#include "platform/ascii.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// The fixed clock supplies the year 2025 and the hour; a MMDD word on the command line replaces
// just the month and day. That is why each case below has its own date but the same "8:30am".
const char* const run_time = "2025-03-14 08:30:00";

// The example next to month files that hold nothing, so that only its lines show.
class ExampleOwnFile : public ::testing::Test {
  protected:
    // A run whose month file cannot be opened ends with NIV007 and status 1, so the fixture gives
    // the program one for each month. subspan(1) leaves out the first entry of the table, which
    // gets no file.
    void SetUp() override {
        fs::copy_file(fs::path(NIVEX_EXAMPLES_DIR) / "NIVEX.OWN", data.path() / "NIVEX.OWN");
        for (const std::string_view extension : std::span(month_abbreviations).subspan(1))
            data.write("NIVEX." + std::string(extension), "Nothing this month\r\n");
    }

    // The directory goes in twice, as the DIR option and as a field of the run. The last field is
    // the keyboard input, which is empty here.
    Outcome run_on(const std::string& word) const {
        return run_nivex({run_time, {"DIR", data.path().string(), word}, data.path(), {}, ""});
    }

    // GoogleTest builds a new fixture for each test, so each test has its own directory and its
    // own copy of the example.
    TempDir data;
};

// The expected output is put together as greeting, report and a closing CRLF. The 0220 text
// therefore stops without a line end, while the other reports end with the CRLF of their last line
// and get an empty line after it.
TEST_F(ExampleOwnFile, PrintsWhatTheGuideShows) {
    struct Case {
        std::string_view word;
        std::string_view date;
        std::string_view report;
    };
    // The weekdays belong to 2025 and decide some lines: the bins reminder shows on 0310, 0714 and
    // 0915, which are Mondays. The winter break shows on both 1231 and 0101, either side of the
    // new year.
    const Case cases[] = {
        {"0310", "Monday  March 10, 2025",
         "\nAnd remember...\r\n"
         "   Send out the invoices.\r\n"
         "   Put the bins out for the Tuesday collection.\r\n"},
        {"0314", "Friday  March 14, 2025",
         "\nAnd remember...\r\n"
         "   Send out the invoices.\r\n"
         "   Pi Day: bake a pie and bring it to the office, with\r\n"
         "           enough slices for the whole team.\r\n"},
        {"0615", "Sunday  June 15, 2025",
         "\nHappy Birthday to...\r\n"
         "   In 1990 Sam, my sister.\r\n"
         "\nAnd remember...\r\n"
         "   Send out the invoices.\r\n"},
        {"0101", "Wednesday  January 1, 2025",
         "\nAnd remember...\r\n"
         "   Winter break: the office is closed.\r\n"
         "   Pay the rent.\r\n"
         "   Read the gas and electricity meters.\r\n"},
        {"0220", "Thursday  February 20, 2025", "\nNothing has ever happened today..."},
        {"1231", "Wednesday  December 31, 2025",
         "\nAnd remember...\r\n"
         "   Winter break: the office is closed.\r\n"
         "   Read the gas and electricity meters.\r\n"},
        {"0714", "Monday  July 14, 2025",
         "\nAnd remember...\r\n"
         "   Summer holiday: the out-of-office reply is on.\r\n"
         "   Send out the invoices.\r\n"
         "   Put the bins out for the Tuesday collection.\r\n"},
        {"0412", "Saturday  April 12, 2025",
         "\nAnd remember...\r\n"
         "   Renew the car insurance.\r\n"
         "   Send out the invoices.\r\n"},
        {"0915", "Monday  September 15, 2025",
         "\nHappy Birthday to...\r\n"
         "   Grandma Rose (she keeps her year to herself).\r\n"
         "\nAnd remember...\r\n"
         "   Send out the invoices.\r\n"
         "   Put the bins out for the Tuesday collection.\r\n"},
        {"0620", "Friday  June 20, 2025",
         "\nOn this day...\r\n"
         "   In 1998 We were married in Lisbon.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word));
        const Outcome outcome = run_on(std::string(c.word));
        // EXPECT rather than ASSERT lets the remaining dates run after one has failed; the trace
        // above names the word concerned.
        EXPECT_EQ(outcome.out,
                  greeting("morning", "8:30am", c.date) + std::string(c.report) + "\r\n");
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST_F(ExampleOwnFile, NoLineStopsARunOnAnyDay) {
    using namespace std::chrono;
    // Stepping a sys_days value leaves month lengths to the calendar library. 2025 is no leap
    // year, so the loop makes 365 runs and 0229 is not among them.
    for (sys_days day = sys_days{2025y / January / 1}; day <= sys_days{2025y / December / 31};
         day += days{1}) {
        const year_month_day date{day};
        const unsigned month = unsigned{date.month()};
        const unsigned day_of_month = unsigned{date.day()};
        // The word has to be four digits, so March 5 becomes 0305.
        const std::string word = two_digit_text(int(month)) + two_digit_text(int(day_of_month));
        SCOPED_TRACE(word);
        const Outcome outcome = run_on(word);
        EXPECT_EQ(outcome.status, 0);
        // The program's error lines begin with a code such as NIV006 or NIV009, so this prefix
        // finds them whichever one it is. The output is attached to show the line that caused it.
        EXPECT_EQ(outcome.out.find("NIV0"), std::string::npos) << outcome.out;
    }
}

} // namespace
} // namespace nivex::testing
