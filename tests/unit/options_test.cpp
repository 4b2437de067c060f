/*
 * Checks how parse_options walks the command words and fills the shared RunOptions. A word counts
 * by its first letter alone, in either case, and words with other first characters are passed
 * over. A and D also take the word after them as their value.
 */
#include "app/options.hpp"
#include "app/run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivex {
namespace {

struct OptionCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<const char*> words;
    std::string alt_name;
    std::string dir_word;
    int pause;
    int wait;
    int once;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionWalk : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionWalk, FillsRunOptions) {
    // RunOptions is shared by all cases, so it is reset before the words are read.
    reset_run_records();
    const OptionCase& c = GetParam();
    parse_options(c.words);
    EXPECT_EQ(RunOptions.alt_name, c.alt_name);
    EXPECT_EQ(RunOptions.dir_word, c.dir_word);
    EXPECT_EQ(RunOptions.pause, c.pause);
    EXPECT_EQ(RunOptions.wait, c.wait);
    EXPECT_EQ(RunOptions.once, c.once);
}

// A word taken as a value is not read as an option too: in "ALT WAIT" the name becomes WAIT and
// wait stays 0. With no word left to take, the value becomes empty, so a last "A" replaces the
// default NIVEX with nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, OptionWalk,
    ::testing::Values(
        OptionCase{"none", {}, "NIVEX", "", 1, 0, 0},
        OptionCase{"first_letter_only", {"nonsense", "Wxyz", "o"}, "NIVEX", "", 0, 1, 1},
        OptionCase{"alt_consumes_next", {"ALT", "WAIT"}, "WAIT", "", 1, 0, 0},
        OptionCase{"alt_help_is_a_name", {"alt", "HELP"}, "HELP", "", 1, 0, 0},
        OptionCase{"dir_consumes_next", {"Dx", "0628"}, "NIVEX", "0628", 1, 0, 0},
        OptionCase{"alt_last_is_empty", {"NOPAUSE", "A"}, "", "", 0, 0, 0},
        OptionCase{"dir_last_is_empty", {"DIR"}, "NIVEX", "", 1, 0, 0},
        OptionCase{"repeated_words_replace",
                   {"ALT", "one", "ALT", "two", "DIR", "a", "DIR", "b"},
                   "two",
                   "b",
                   1,
                   0,
                   0},
        OptionCase{"alt_cut_to_eight", {"ALT", "abcdefghij"}, "abcdefgh", "", 1, 0, 0},
        OptionCase{"dash_and_slash_ignored", {"-h", "/?", "--help", "xyz"}, "NIVEX", "", 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nivex
