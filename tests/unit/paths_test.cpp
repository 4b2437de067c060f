/*
 * Checks how build_data_paths puts together the data directory and the paths of the two files in
 * it. It reads RunOptions, the NIVEX environment variable and the reported date, so all three must
 * be set before the call, and it leaves its results in the globals compared here.
 */
#include "app/options.hpp"
#include "app/paths.hpp"
#include "app/run.hpp"
#include "tests/support/capture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nivex {
namespace {

struct PathCase {
    const char* name;
    const char* environment; // null: NIVEX unset
    // Wins over the environment when not empty, and keeps its case, while the environment's value
    // is upper-cased.
    std::string dir_word;
    // Names only the month file, in upper case; the other file stays NIVEX.OWN.
    std::string alt_name;
    // A backslash is added unless the text is empty or a single character, so "D" gives
    // "DNIVEX.OWN". A closing slash does not count as a separator and gets a backslash after it.
    std::string data_dir;
    std::string own_path;
    std::string month_path;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class DataPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(DataPaths, Compose) {
    const PathCase& c = GetParam();
    reset_run_records();
    testing::report_on({.year = 2026, .month = 6, .day = 28});
    // The variable belongs to the whole process, so one set in the caller's shell must be removed
    // for the cases that expect none.
    if (c.environment)
        ::setenv("NIVEX", c.environment, 1);
    else
        ::unsetenv("NIVEX");
    // Set directly rather than through parse_options, so the values reach the call exactly as the
    // table has them.
    RunOptions.dir_word = c.dir_word;
    RunOptions.alt_name = c.alt_name;
    build_data_paths();
    ::unsetenv("NIVEX");
    EXPECT_EQ(data_dir, c.data_dir);
    EXPECT_EQ(own_path, c.own_path);
    EXPECT_EQ(month_path, c.month_path);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DataPaths,
    ::testing::Values(
        PathCase{"current_directory", nullptr, "", "NIVEX", "", "NIVEX.OWN", "NIVEX.JUN"},
        PathCase{"environment_upper_cased", "c:\\data", "", "NIVEX", "C:\\DATA\\",
                 "C:\\DATA\\NIVEX.OWN", "C:\\DATA\\NIVEX.JUN"},
        PathCase{"dir_keeps_case_and_wins", "c:\\data", "c:\\data", "NIVEX", "c:\\data\\",
                 "c:\\data\\NIVEX.OWN", "c:\\data\\NIVEX.JUN"},
        PathCase{"drive_gets_backslash", nullptr, "C:", "NIVEX", "C:\\", "C:\\NIVEX.OWN",
                 "C:\\NIVEX.JUN"},
        PathCase{"lone_backslash_kept", nullptr, "\\", "NIVEX", "\\", "\\NIVEX.OWN", "\\NIVEX.JUN"},
        PathCase{"single_letter_no_separator", nullptr, "D", "NIVEX", "D", "DNIVEX.OWN",
                 "DNIVEX.JUN"},
        PathCase{"slash_is_no_separator", nullptr, "/home/me/", "NIVEX", "/home/me/\\",
                 "/home/me/\\NIVEX.OWN", "/home/me/\\NIVEX.JUN"},
        PathCase{"alt_name_upper_cased", nullptr, "data", "mine", "data\\", "data\\NIVEX.OWN",
                 "data\\MINE.JUN"},
        PathCase{"empty_alt_name", nullptr, "", "", "", "NIVEX.OWN", ".JUN"},
        PathCase{"thirty_one_characters", nullptr, std::string(31, 'x'), "NIVEX",
                 std::string(31, 'x') + "\\", std::string(31, 'x') + "\\NIVEX.OWN",
                 std::string(31, 'x') + "\\NIVEX.JUN"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's longest directory, 31 characters, still passes; one more ends the process, so the
// call runs in a child.
TEST(DataPathsDeathTest, ThirtyTwoCharactersIsErrorOne) {
    reset_run_records();
    testing::report_on({.year = 2026, .month = 6, .day = 28});
    RunOptions.dir_word = std::string(32, 'x');
    EXPECT_EXIT(build_data_paths(), ::testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace nivex
