// The help screen: its exact bytes, the words that show it, and the words
// before it that act first.
#include "calendar/date_context.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <span>
#include <string>
#include <vector>

namespace nivex::testing {
namespace {

// A day in December, so a run that gets as far as a report reads the .DEC file.
const char* const winter = "2026-12-22 09:30:00";

// Written out here rather than taken from the program, so that any change to
// a single byte of the screen shows.
const std::string help_screen =
    "NIVEX/PC V2.0 - free software from the NIVEX project"
    "\r\n\nNIVEX tells you what happened on this date in history"
    "\r\nor reminds you of personal events.  Today's date will be"
    "\r\nused or you can supply one of your own.  Read the DOC file."
    "\r\n\nSyntax:  NIVEX  { options }       e.g. NIVEX CLEAR WAIT 0628"
    "\r\n\nOptions:          ALT fn     - alternate data filename"
    "\r\n                  CLEAR      - clear the screen first"
    "\r\n                  DIR path   - directory of data files"
    "\r\n                  HELP       - display these messages"
    "\r\n                  MMDD       - a date like 0401"
    "\r\n                  NOPAUSE    - no full screen pause"
    "\r\n                  ONCE       - run only once each day"
    "\r\n                  WAIT       - wait for keystroke at the end"
    "\r\n\nYou can redirect output with >filename at the end of the line."
    "\r\n\nSend new dates or comments to:"
    "\r\n\nThe NIVEX project <nivex@example.org>\n";

// The expected text is the entire output. No greeting comes before it, not even in the cases that
// end in an error.
struct HelpCase {
    const char* name;
    std::vector<std::string> words;
    std::string expected;
};

// Names the case in GoogleTest's messages, instead of the bytes of the struct.
void PrintTo(const HelpCase& c, std::ostream* out) {
    *out << c.name;
}

class Help : public ::testing::TestWithParam<HelpCase> {};

// Status 1 is shared by the help screen and the date error, so the output has to tell them apart.
// Month files are there for the whole year, so a word that failed to bring up the help would lead
// to a normal report and not to NIV007.
TEST_P(Help, WritesExactlyAndEndsWithStatusOne) {
    const HelpCase& c = GetParam();
    const TempDir dir;
    for (const std::string_view month : std::span(month_abbreviations).subspan(1))
        dir.write("NIVEX." + std::string(month), "Title\r\n");
    const Outcome outcome = run_nivex({winter, c.words, dir.path(), {}, "x"});
    EXPECT_EQ(outcome.out, c.expected);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 1);
}

// Words act from left to right and the first that ends the run wins. HELP before 0230 hides the
// bad date, and 0230 before HELP gives NIV006. February 30 and month 13 are both refused. A DIR
// path of 40 characters does not keep the HELP after it from being read.
INSTANTIATE_TEST_SUITE_P(
    Words, Help,
    ::testing::Values(
        HelpCase{"help", {"HELP"}, help_screen}, HelpCase{"question_mark", {"?"}, help_screen},
        HelpCase{"lower_h", {"h"}, help_screen},
        HelpCase{"any_word_starting_with_h", {"Hello"}, help_screen},
        HelpCase{"after_nopause", {"NOPAUSE", "HELP"}, help_screen},
        HelpCase{"after_wait_no_key_is_taken", {"WAIT", "?"}, help_screen},
        HelpCase{"after_clear", {"CLEAR", "HELP"}, help_screen},
        HelpCase{"after_dir_too_long", {"DIR", std::string(40, 'd'), "HELP"}, help_screen},
        HelpCase{"later_words_never_read", {"HELP", "0230", "ALT"}, help_screen},
        HelpCase{
            "bad_date_first", {"0230", "HELP"}, "\r\nNIV006: Date should be MMDD not 0230\r\n"},
        HelpCase{"bad_date_first_question_mark",
                 {"N", "1301", "?"},
                 "\r\nNIV006: Date should be MMDD not 1301\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines of the screen are parted by CRLF, but the last one ends in a single line feed. The size is
// checked first because the byte before the last is looked at below.
TEST(HelpScreen, EndsInOneLineFeedWithoutCarriageReturn) {
    const TempDir dir;
    const std::string out = run_nivex({winter, {"?"}, dir.path(), {}, ""}).out;
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_NE(out[out.size() - 2], '\r');
    EXPECT_NE(out[out.size() - 2], '\n');
}

// C and Cls are both taken as CLEAR. Byte 1b is the escape character that starts terminal control
// sequences; the exact comparison would catch it too, but this check names the cause.
TEST(HelpScreen, ClearPutsNoEscapeBytesIntoOutput) {
    const TempDir dir;
    const Outcome outcome = run_nivex({winter, {"C", "Cls", "help"}, dir.path(), {}, ""});
    EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(outcome.out, help_screen);
}

// ALT takes the word after it as the file name, so HELP there is a name.
TEST(HelpScreen, AltTakesHelpAsItsName) {
    // The lower-case word finds HELP.DEC, so the given name replaces NIVEX, the month still
    // supplies the extension, and case does not matter. Status 0 and a greeting show that a normal
    // run took place.
    const TempDir dir;
    dir.write("HELP.DEC", "December\r\n");
    const Outcome outcome = run_nivex({winter, {"ALT", "help"}, dir.path(), {}, ""});
    EXPECT_EQ(outcome.out, greeting("morning", "9:30am", "Tuesday  December 22, 2026") +
                               "\nNothing has ever happened today...\r\n");
    EXPECT_EQ(outcome.status, 0);
}

// The help screen ends the run before the once-a-day stamp is looked at.
TEST(HelpScreen, LeavesTheStampAlone) {
    const TempDir dir;
    const auto program = dir.write("NIVEX.EXE", "");
    // A moment in 2001, far from the faked clock, so a stamp written by the run could not be
    // mistaken for it.
    constexpr time_t long_ago = 1000000000;
    const utimbuf times{long_ago, long_ago};
    ASSERT_EQ(::utime(program.c_str(), &times), 0);
    const Outcome outcome = run_nivex({winter, {"ONCE", "HELP"}, dir.path(), {}, ""});
    EXPECT_EQ(outcome.out, help_screen);
    struct stat info;
    ASSERT_EQ(::stat(program.c_str(), &info), 0);
    // ONCE comes first on the command line, yet the time is unchanged: reading that word by itself
    // writes no stamp.
    EXPECT_EQ(info.st_mtime, long_ago);
}

} // namespace
} // namespace nivex::testing
