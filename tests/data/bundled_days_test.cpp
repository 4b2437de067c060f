// The built program on the bundled month files, for every date word of a
// leap year: a whole report on one screen, every line within 80 columns.
#include "calendar/date_context.hpp"
#include "platform/ascii.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// The run's own year is 2024, a leap year, so February 29 is a date word.
const char* const run_time = "2024-06-01 10:00:00";

std::string date_line(std::chrono::year_month_day date) {
    const unsigned weekday = std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding();
    return std::string(weekday_names[weekday + 1]) + "  " +
           std::string(month_names[unsigned{date.month()}]) + " " +
           std::to_string(unsigned{date.day()}) + ", 2024";
}

// The widest line of `out`, line ends not counted.
std::size_t widest_line(std::string_view out) {
    std::size_t widest = 0;
    while (!out.empty()) {
        const std::size_t end = out.find('\n');
        std::string_view line = out.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        widest = std::max(widest, line.size());
        out.remove_prefix(end == std::string_view::npos ? out.size() : end + 1);
    }
    return widest;
}

class BundledMonth : public ::testing::TestWithParam<unsigned> {};

TEST_P(BundledMonth, EveryDayShowsBirthdaysAndEventsOnOneScreen) {
    using namespace std::chrono;
    const unsigned month = GetParam();
    // A copy in a short directory: the data directory may have at most 31 characters.
    const TempDir data;
    const fs::path file = "NIVEX." + std::string(month_abbreviations[month]);
    fs::copy_file(fs::path(NIVEX_DATA_DIR) / file, data.path() / file);
    const TempDir elsewhere;
    const unsigned last = unsigned{(year{2024} / month / std::chrono::last).day()};
    for (unsigned day = 1; day <= last; ++day) {
        const std::string word = two_digit_text(int(month)) + two_digit_text(int(day));
        SCOPED_TRACE("date word " + word);
        const Outcome outcome =
            run_nivex({run_time, {"DIR", data.path().string(), word}, elsewhere.path(), {}, ""});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out.starts_with(
            greeting("morning", "10:00am", date_line(year{2024} / month / day)) +
            "\nHappy Birthday to...\r\n   In "))
            << outcome.out;
        EXPECT_NE(outcome.out.find("\r\n\nOn this day...\r\n   In "), std::string::npos)
            << outcome.out;
        EXPECT_EQ(outcome.out.find("Press SPACE"), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.out.find("NIV0"), std::string::npos) << outcome.out;
        EXPECT_TRUE(outcome.out.ends_with("\r\n\r\n")) << outcome.out;
        EXPECT_LE(widest_line(outcome.out), 80u) << outcome.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Months, BundledMonth, ::testing::Range(1u, 13u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return std::string(month_abbreviations[info.param]);
                         });

} // namespace
} // namespace nivex::testing
