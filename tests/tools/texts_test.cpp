// Texts in any script, and the control characters among them: nivex-add,
// nivex-check and nivex-import judge each text by one rule, character by
// character, so that what one tool writes the others take as it is.
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// One text that all three tools must take unchanged. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores and must be unique in the list.
struct ScriptCase {
    const char* name;
    std::string text;
};

// Found by googletest through argument-dependent lookup; it prints the short name in place of the
// bytes of the struct.
void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.name;
}

class EveryTool : public ::testing::TestWithParam<ScriptCase> {};

// Many of these hold UTF-8 continuation bytes from 0x80 to 0x9F, which
// read one by one would look like C1 controls.
TEST_P(EveryTool, TakesTheTextAsItIs) {
    const std::string& text = GetParam().text;
    const TempDir dir;
    // nivex-add echoes the new line with a bare line feed but stores it with CRLF, so the two
    // comparisons below differ in their ends.
    const Outcome added = run_add({"--file", "OWN", "0101", text}, dir.path());
    EXPECT_EQ(added.err, "");
    EXPECT_EQ(added.out, "R0101     " + text + "\n");
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(read_file(dir.path() / "OWN"),
              std::string(added_title) + "R0101     " + text + "\r\n");

    // Reads the very file nivex-add has just written, so a text that one takes and the other warns
    // of would show here.
    const Outcome checked = run_check({"OWN"}, dir.path());
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.status, 0);

    // The input line is a date, a tab and the text. The import gives an S line where nivex-add
    // gave an R line, but the text must be the same, and no message may speak of characters taken
    // out.
    expect_import_into_new("texts.cal", "01/01\t" + text + "\n", {}, "S0101     " + text + "\r\n",
                           "nivex-import: OWN: 1 line added, 0 already there\n");
}

// Ł is C5 81 in UTF-8 and € is E2 82 AC, so both hold a byte in the C1 range. The no-break space,
// U+00A0, is the first character after that range and must pass.
INSTANTIATE_TEST_SUITE_P(
    Scripts, EveryTool,
    ::testing::Values(ScriptCase{"latin_accents", "Café — meeting with Zoë and Ängström"},
                      ScriptCase{"euro", "Rent: 800 €"}, ScriptCase{"right_quote", "Sam’s party"},
                      ScriptCase{"no_break_space_and_latin_extended", "Ā\u00a0Łódź"},
                      ScriptCase{"cyrillic", "День рождения Ольги"},
                      ScriptCase{"greek", "Γιορτή του Γιώργου"},
                      ScriptCase{"arabic", "عيد ميلاد سعيد"}, ScriptCase{"hebrew", "יום הולדת"},
                      ScriptCase{"devanagari", "दिवाली"}, ScriptCase{"japanese", "日本へ行く"},
                      ScriptCase{"chinese", "春节快乐"}, ScriptCase{"korean", "생일 축하해"},
                      ScriptCase{"emoji", "🎂 Kim 🎉"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ControlCase {
    const char* name;
    // One control character, in one byte or in the two that UTF-8 needs from U+0080 on.
    std::string bytes;
    const char* code; // as the messages name it
};

void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.name;
}

class EveryToolAlike : public ::testing::TestWithParam<ControlCase> {};

// nivex-add refuses the text, nivex-check warns of the character, and
// nivex-import takes it out.
TEST_P(EveryToolAlike, JudgesTheControl) {
    const ControlCase& c = GetParam();
    // Joined at run time: written in one literal after "\x1b", the "b" would be read as another
    // hex digit. The letters on both sides show that only the control is taken out.
    const std::string text = "a" + c.bytes + "b";
    const TempDir dir;
    const Outcome added = run_add({"--file", "OWN", "0101", text}, dir.path());
    EXPECT_EQ(added.err, "nivex-add: the text holds the control character U+" +
                             std::string(c.code) +
                             ", which a terminal may act on\nTry 'nivex-add --help' for more "
                             "information.\n");
    EXPECT_EQ(added.status, 2);
    EXPECT_FALSE(fs::exists(dir.path() / "OWN"));

    // Written directly, since nivex-add has just refused to make such a file.
    dir.write("OWN", "Own\r\nR0101     " + text + "\r\n");
    const Outcome checked = run_check({"OWN"}, dir.path());
    // "R0101     " fills columns 1 to 10 and "a" stands in 11, so the control is at 12. It is only
    // a warning, and the status stays 0.
    EXPECT_EQ(checked.out, "OWN:2:12: warning: control character U+" + std::string(c.code) +
                               ": the terminal may act on it rather than show it\n");
    EXPECT_EQ(checked.status, 0);

    // Counts one character taken out even where it was two bytes long; a count by bytes would say
    // 2.
    expect_import_into_new("texts.cal", "01/01\t" + text + "\n", {}, "S0101     ab\r\n",
                           "nivex-import: OWN: 1 line added, 0 already there\n"
                           "nivex-import: 1 control character taken out of the texts\n");
}

// Takes both ends of the C1 range in UTF-8, C2 80 and C2 9F. The last case is a single byte that
// is not valid UTF-8 by itself and is judged as the Latin-1 character U+009B.
INSTANTIATE_TEST_SUITE_P(Controls, EveryToolAlike,
                         ::testing::Values(ControlCase{"c0_start_of_heading", "\x01", "0001"},
                                           ControlCase{"c0_escape", "\x1b", "001B"},
                                           ControlCase{"delete", "\x7f", "007F"},
                                           ControlCase{"c1_first_in_utf8", "\xc2\x80", "0080"},
                                           ControlCase{"c1_next_line_in_utf8", "\xc2\x85", "0085"},
                                           ControlCase{"c1_last_in_utf8", "\xc2\x9f", "009F"},
                                           ControlCase{"c1_as_a_lone_latin1_byte", "\x9b", "009B"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nivex::testing
