// The whole run: option words, date words, greeting, data paths, exit statuses.
#include "calendar/date_context.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace nivex::testing {
namespace {

// Opens with a bare newline but ends in a carriage return and newline. Outputs are compared byte
// for byte, so both forms must stay as they are.
const std::string nothing = "\nNothing has ever happened today...\r\n";

// Stands alone as the expected output: a refused date ends the run before the banner and greeting,
// so no case puts winter_greeting in front of it.
std::string error6(const std::string& word) {
    return "\r\nNIV006: Date should be MMDD not " + word + "\r\n";
}

// A directory with twelve month files that hold only their title line.
void write_empty_months(const TempDir& dir, const std::string& prefix = "") {
    // Entry 0 is skipped. The prefix is glued to the file name, so a folder needs its closing
    // slash: "sub/" gives sub/NIVEX.DEC, and TempDir::write creates the folder on the way.
    for (const std::string_view month : std::span(month_abbreviations).subspan(1))
        dir.write(prefix + "NIVEX." + std::string(month), "Title line\r\n");
}

// The cases fill these fields by position, so a new field belongs at the end with a default, or
// the lists below shift.
struct RunCase {
    // Becomes the last part of the GoogleTest name, so it must be unique within its suite and hold
    // just letters, digits and underscores.
    const char* name;
    const char* fake_time;
    std::vector<std::string> words;
    std::string expected;
    int status;
    std::string months_in = "";                                // their folder
    std::vector<std::pair<std::string, std::string>> env = {}; // beside the pinned ones
};

const char* const leap_day = "2024-02-29 00:05:00";
const char* const winter = "2026-12-22 09:30:00";
const std::string winter_greeting = greeting("morning", "9:30am", "Tuesday  December 22, 2026");

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// RunCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

class Run : public ::testing::TestWithParam<RunCase> {};

// The run starts in the temporary directory itself, even when the month files lie in a folder
// below it. EXPECT keeps one mismatch from hiding the others. Standard error must be empty for
// failing runs too, because the reports go to standard output.
TEST_P(Run, WritesExactlyAndExits) {
    const RunCase& c = GetParam();
    const TempDir dir;
    write_empty_months(dir, c.months_in);
    const Outcome outcome = run_nivex({c.fake_time, c.words, dir.path(), c.env, ""});
    EXPECT_EQ(outcome.out, c.expected);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, c.status);
}

// Pins both sides of the changes of wording: 11:59 is morning and 12:00 afternoon, 16:59 is
// afternoon and 17:00 evening. The hour after midnight is shown as 0, not 12. The fake clock keeps
// running after the start, so starting at second 10 leaves 50 seconds before the expected minute,
// or at 23:59 the date, would change.
INSTANTIATE_TEST_SUITE_P(
    Greeting, Run,
    ::testing::Values(
        RunCase{"just_after_midnight",
                leap_day,
                {},
                greeting("morning", "0:05am", "Thursday  February 29, 2024") + nothing,
                0},
        RunCase{"midnight",
                "2026-12-22 00:00:10",
                {},
                greeting("morning", "0:00am", "Tuesday  December 22, 2026") + nothing,
                0},
        RunCase{"before_noon",
                "2026-12-22 11:59:10",
                {},
                greeting("morning", "11:59am", "Tuesday  December 22, 2026") + nothing,
                0},
        RunCase{"noon",
                "2026-12-22 12:00:10",
                {},
                greeting("afternoon", "12:00pm", "Tuesday  December 22, 2026") + nothing,
                0},
        RunCase{"late_afternoon",
                "2026-12-22 16:59:10",
                {},
                greeting("afternoon", "4:59pm", "Tuesday  December 22, 2026") + nothing,
                0},
        RunCase{"evening",
                "2026-12-22 17:00:10",
                {},
                greeting("evening", "5:00pm", "Tuesday  December 22, 2026") + nothing,
                0},
        RunCase{"before_midnight",
                "2026-12-22 23:59:10",
                {},
                greeting("evening", "11:59pm", "Tuesday  December 22, 2026") + nothing,
                0}),
    [](const auto& info) { return std::string(info.param.name); });

// The first two characters give the month and the next two the day, and a part ends early at a
// character that is no digit: "1a05" is month 1, day 5, and "123" is month 12, day 3. A leading
// tab in the day is skipped, but "-5" is refused. The year comes from the clock, so 0229 passes in
// 2024 and fails in 2026. With several words the last one wins, yet a bad one among them still
// ends the run.
INSTANTIATE_TEST_SUITE_P(
    DateWords, Run,
    ::testing::Values(
        RunCase{"april_first",
                winter,
                {"0401"},
                greeting("morning", "9:30am", "Wednesday  April 1, 2026") + nothing,
                0},
        RunCase{"characters_past_the_fourth_ignored",
                winter,
                {"1225xyz"},
                greeting("morning", "9:30am", "Friday  December 25, 2026") + nothing,
                0},
        RunCase{"leap_day_in_leap_year",
                "2024-07-01 09:30:00",
                {"0229"},
                greeting("morning", "9:30am", "Thursday  February 29, 2024") + nothing,
                0},
        RunCase{"leap_day_in_common_year", winter, {"0229"}, error6("0229"), 1},
        RunCase{"three_characters",
                winter,
                {"123"},
                greeting("morning", "9:30am", "Thursday  December 3, 2026") + nothing,
                0},
        RunCase{"letter_ends_the_month_part",
                winter,
                {"1a05"},
                greeting("morning", "9:30am", "Monday  January 5, 2026") + nothing,
                0},
        RunCase{"dash_ends_the_month_part",
                winter,
                {"1-05"},
                greeting("morning", "9:30am", "Monday  January 5, 2026") + nothing,
                0},
        RunCase{"tab_before_the_day",
                winter,
                {"06\t5"},
                greeting("morning", "9:30am", "Friday  June 5, 2026") + nothing,
                0},
        RunCase{"single_digits_padded",
                winter,
                {"0309"},
                greeting("morning", "9:30am", "Monday  March 9, 2026") + nothing,
                0},
        RunCase{"saturday",
                winter,
                {"0103"},
                greeting("morning", "9:30am", "Saturday  January 3, 2026") + nothing,
                0},
        RunCase{"sunday",
                winter,
                {"0104"},
                greeting("morning", "9:30am", "Sunday  January 4, 2026") + nothing,
                0},
        RunCase{"last_word_decides",
                winter,
                {"0101", "0704"},
                greeting("morning", "9:30am", "Saturday  July 4, 2026") + nothing,
                0},
        RunCase{"any_bad_word_ends_the_run", winter, {"0101", "0230"}, error6("0230"), 1},
        RunCase{"february_30", winter, {"0230"}, error6("0230"), 1},
        RunCase{"april_31", winter, {"0431"}, error6("0431"), 1},
        RunCase{"month_13", winter, {"1301"}, error6("1301"), 1},
        RunCase{"nines", winter, {"9999"}, error6("9999"), 1},
        RunCase{"zeros", winter, {"0000"}, error6("0000"), 1},
        RunCase{"month_zero", winter, {"0015"}, error6("0015"), 1},
        RunCase{"day_zero", winter, {"0100"}, error6("0100"), 1},
        RunCase{"one_character", winter, {"5"}, error6("5"), 1},
        RunCase{"two_characters", winter, {"12"}, error6("12"), 1},
        RunCase{"negative_day", winter, {"12-5"}, error6("12-5"), 1},
        RunCase{"bad_date_before_help", winter, {"0230", "HELP"}, error6("0230"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ALT and DIR take the next word whatever it looks like, so "help" becomes a file name and "0628"
// a directory while the date stays 22 December. The ALT name is upper-cased and cut to eight
// characters: "abcdefghijk" gives ABCDEFGH.DEC. A directory of 32 characters needs 33 with its
// closing backslash, one over the limit. Unlike a bad date, these failures are reported after the
// greeting.
INSTANTIATE_TEST_SUITE_P(
    OptionWords, Run,
    ::testing::Values(
        RunCase{"ignored_words", winter, {"/?", "-h", "xyz"}, winter_greeting + nothing, 0},
        RunCase{"alt_as_last_word",
                winter,
                {"ALT"},
                winter_greeting + "\r\nNIV007: Unable to open file .DEC\r\n",
                1},
        RunCase{"alt_help_is_a_name",
                winter,
                {"alt", "help"},
                winter_greeting + "\r\nNIV007: Unable to open file HELP.DEC\r\n",
                1},
        RunCase{"alt_cut_to_eight",
                winter,
                {"A", "abcdefghijk"},
                winter_greeting + "\r\nNIV007: Unable to open file ABCDEFGH.DEC\r\n",
                1},
        RunCase{"dir_takes_a_date_word",
                winter,
                {"DIR", "0628"},
                winter_greeting + "\r\nNIV007: Unable to open file 0628\\NIVEX.DEC\r\n",
                1},
        RunCase{"dir_as_last_word", winter, {"DIR"}, winter_greeting + nothing, 0},
        RunCase{"missing_directory",
                winter,
                {"DIR", "/nonexistent"},
                winter_greeting + "\r\nNIV007: Unable to open file /nonexistent\\NIVEX.DEC\r\n",
                1},
        RunCase{"directory_of_32_characters",
                winter,
                {"DIR", std::string(32, 'd')},
                winter_greeting + "\r\nNIV001: Maximum path length with last \\ is 32 bytes. \r\n",
                1},
        RunCase{"nopause_once_clear_without_terminal",
                winter,
                {"n", "once", "Cls"},
                winter_greeting + nothing,
                0}),
    [](const auto& info) { return std::string(info.param.name); });

// In the first case the month files lie in a folder that nothing points to, so the run must fail
// and show the upper-cased path. In the second, NIVEX names a missing directory, so success proves
// that DIR won, and SUB finds sub/ despite the case. The third is the longest directory accepted:
// 31 characters plus the backslash make 32.
INSTANTIATE_TEST_SUITE_P(
    DataPaths, Run,
    ::testing::Values(RunCase{"environment_upper_cased_in_reports",
                              winter,
                              {},
                              winter_greeting +
                                  "\r\nNIV007: Unable to open file C:\\DATA\\NIVEX.DEC\r\n",
                              1,
                              "elsewhere/",
                              {{"NIVEX", "c:\\data"}}},
                      RunCase{"dir_overrides_environment_and_keeps_case",
                              winter,
                              {"DIR", "SUB"},
                              winter_greeting + nothing,
                              0,
                              "sub/",
                              {{"NIVEX", "/nonexistent"}}},
                      RunCase{"directory_of_31_characters",
                              winter,
                              {"DIR", std::string(31, 'd')},
                              winter_greeting + nothing,
                              0,
                              std::string(31, 'd') + "/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunPaths, EnvironmentDirectoryFoundWhateverItsCase) {
    const TempDir dir;
    write_empty_months(dir, "Data/");
    const std::string data = (dir.path() / "data").string();
    // Stops here if the temporary directory is too long for the path limit. Under /tmp the path
    // has 27 characters: 22 for the directory and 5 for "/data".
    ASSERT_LE(data.size(), 31u);
    // Starting in / rather than in the temporary directory means the month files can be reached
    // through NIVEX alone.
    const Outcome outcome = run_nivex({winter, {}, "/", {{"NIVEX", data}}, ""});
    EXPECT_EQ(outcome.out, winter_greeting + nothing);
    EXPECT_EQ(outcome.status, 0);
}

// Where data/ and Data/ both exist, NIVEX=.../data means data/ and
// NIVEX=.../Data means Data/, though both are shown upper-cased.
TEST(RunPaths, EnvironmentDirectoryAsSpelledComesFirst) {
    const TempDir dir;
    // The two names must be distinct folders, so this needs a file system that tells upper from
    // lower case.
    for (const std::string folder : {"data", "Data"}) {
        write_empty_months(dir, folder + "/");
        // Replaces the title-only December file. The record carries 1222, the day of the winter
        // clock, then the year 1999, and its text names the folder it was read from.
        dir.write(folder + "/NIVEX.DEC", "December\r\nS12221999 Read from " + folder + "\r\n");
    }
    // A loop of its own, because both folders must exist before the first run for the choice
    // between them to mean anything.
    for (const std::string folder : {"data", "Data"}) {
        const std::string spelled = (dir.path() / folder).string();
        ASSERT_LE(spelled.size(), 31u);
        const Outcome outcome = run_nivex({winter, {}, "/", {{"NIVEX", spelled}}, ""});
        EXPECT_EQ(outcome.out, winter_greeting + "\nOn this day...\r\n   In 1999 Read from " +
                                   folder + "\r\n\r\n");
    }
}

TEST(RunPaths, EnvironmentDirectoryAsSpelledIsShownUpperCased) {
    const TempDir dir;
    write_empty_months(dir, "Data/");
    // This folder stays empty. As it exists under the exact spelling, the run must settle on it
    // and fail, not fall back to the filled Data/.
    std::filesystem::create_directory(dir.path() / "data");
    const std::string spelled = (dir.path() / "data").string();
    ASSERT_LE(spelled.size(), 31u);
    std::string shown = spelled;
    // Worked out at run time because mkdtemp puts random letters in the path. Just a to z change:
    // 'd' is 100 and becomes 68, 'D'.
    for (char& c : shown)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    const Outcome outcome = run_nivex({winter, {}, "/", {{"NIVEX", spelled}}, ""});
    EXPECT_EQ(outcome.out,
              winter_greeting + "\r\nNIV007: Unable to open file " + shown + "\\NIVEX.DEC\r\n");
    EXPECT_EQ(outcome.status, 1);
}

// With operator new failing from its Nth call on, for every N, a run either
// ends as it always does or stops with NIV004 (NIV002 for the buffer) after
// what it had written; it never aborts.
TEST(RunMemory, AllocationThatFailsEndsWithAReport) {
    const TempDir dir;
    // Longer than the 15 characters libstdc++ keeps inside a std::string, so storing the name
    // calls operator new and gives the test more places to fail.
    const std::string folder = "nineteen-characters";
    write_empty_months(dir, folder + "/");
    dir.write(folder + "/NIVEX.DEC",
              "December\r\nS12221999 A line long enough to be stored outside the record itself\r\n"
              "B12221970 Someone\r\n");
    dir.write(folder + "/NIVEX.OWN", "Mine\r\nR1222     Water the plants\r\n");
    Invocation invocation{winter, {"DIR", folder, "WAIT"}, dir.path(), {}, " "};
    // The run without a limit is the yardstick for the limited ones below.
    const Outcome whole = run_nivex(invocation);
    ASSERT_EQ(whole.status, 0);
    const std::string reports[] = {"\r\nNIV004: Out of memory storing messages. \r\n",
                                   "\r\nNIV002: Unable to allocate file buffer. \r\n"};
    int reported = 0;
    // The limit is the number of calls that still succeed: 0 fails the first, 3 fails the fourth.
    // The loop ends at the first limit high enough for the run to finish.
    for (int limit = 0; limit < 1000; ++limit) {
        // exec_child puts libfaketime ahead of this library in LD_PRELOAD, so the clock stays fake
        // as well.
        invocation.env = {{"LD_PRELOAD", NIVEX_FAILING_NEW},
                          {"NIVEX_NEW_LIMIT", std::to_string(limit)}};
        const Outcome outcome = run_nivex(invocation);
        if (outcome.status == 0) {
            EXPECT_EQ(outcome.out, whole.out) << "limit " << limit;
            break;
        }
        // An uncaught std::bad_alloc would abort the run and show up here as 134, which is 128
        // plus SIGABRT.
        ASSERT_EQ(outcome.status, 1) << "limit " << limit << ": " << outcome.err;
        const auto report = std::find_if(std::begin(reports), std::end(reports),
                                         [&](auto& r) { return outcome.out.ends_with(r); });
        // Has to be an ASSERT, since the next statement dereferences the iterator.
        ASSERT_NE(report, std::end(reports)) << "limit " << limit << ": " << outcome.out;
        // What remains must be a prefix of the full output; it is empty if memory ran out before
        // anything was written.
        const std::string before = outcome.out.substr(0, outcome.out.size() - report->size());
        EXPECT_TRUE(whole.out.starts_with(before)) << "limit " << limit << ": " << outcome.out;
        ++reported;
    }
    // If the library were not preloaded, the run with limit 0 would succeed and end the loop at
    // once; this catches that.
    EXPECT_GT(reported, 0);
}

// Far past the years libfaketime can parse, its clock is started N seconds
// from the real one; it reads N as a double, so at these sizes it lands a few
// seconds off, and the run is aimed at the middle of 12:30.
std::string clock_at_half_past_noon(std::int64_t noon) {
    const std::int64_t aim = noon + 30 * 60 + 30;
    // The leading sign makes exec_child pass the value on as an offset instead of putting "@"
    // before it. The aim must lie in the future, as a fixed plus is written.
    std::string offset = "+";
    offset += std::to_string(aim - static_cast<std::int64_t>(std::time(nullptr)));
    return offset;
}

// 32768 is one more than a signed 16-bit number holds, and 2147483704 is 57 more than a signed
// 32-bit one does. That last year divides by 4 and not by 100, so 0229 is valid in it.
TEST(RunClock, YearsFarAheadAreShownWhole) {
    const struct {
        std::int64_t noon; // seconds since 1970
        std::vector<std::string> words;
        const char* date;
    } cases[] = {
        {971891006400, {}, "Monday  January 1, 32768"},
        {1200126628800, {}, "Saturday  July 1, 40000"},
        {67767978016440000, {}, "Tuesday  July 1, 2147483704"},
        {67767978016440000, {"0229"}, "Friday  February 29, 2147483704"},
    };
    const TempDir dir;
    write_empty_months(dir);
    for (const auto& c : cases) {
        const Outcome outcome =
            run_nivex({clock_at_half_past_noon(c.noon), c.words, dir.path(), {}, ""});
        EXPECT_EQ(outcome.out, greeting("afternoon", "12:30pm", c.date) + nothing) << c.date;
        EXPECT_EQ(outcome.status, 0);
    }
}

// A directory or a FIFO of that name exists but is no file to read; a FIFO
// must not hang the run either.
TEST(RunPaths, PersonalFileThatCannotBeOpenedIsErrorSeven) {
    // Opening a FIFO for reading normally blocks until a writer appears. A run that hung would be
    // killed after the time limit and give status 137 instead of 1.
    for (const bool fifo : {false, true}) {
        const TempDir dir;
        write_empty_months(dir);
        const auto own = dir.path() / "NIVEX.OWN";
        if (fifo)
            ::mkfifo(own.c_str(), 0600);
        else
            std::filesystem::create_directory(own);
        const Outcome outcome = run_nivex({winter, {}, dir.path(), {}, ""});
        EXPECT_EQ(outcome.out, winter_greeting + "\r\nNIV007: Unable to open file NIVEX.OWN\r\n");
        EXPECT_EQ(outcome.status, 1);
    }
}

TEST(RunEnd, WaitPromptsThenTakesOneKey) {
    const TempDir dir;
    write_empty_months(dir);
    // The key is "x", not a space: despite the prompt, another key ends the wait too.
    const Outcome outcome = run_nivex({winter, {"WAIT"}, dir.path(), {}, "x"});
    // The constant for an empty day can't be used here, because the prompt's newline follows the
    // dots directly, without a carriage return.
    EXPECT_EQ(outcome.out, winter_greeting + "\nNothing has ever happened today..."
                                             "\nPress SPACE to continue...\r\n");
    EXPECT_EQ(outcome.status, 0);
}

} // namespace
} // namespace nivex::testing
