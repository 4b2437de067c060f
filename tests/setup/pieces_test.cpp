// nivex-setup's pieces on their own: the block finder, the quoting and the
// choice of start-up files.
#include "platform/commands.hpp"
#include "tools/setup/blocks.hpp"
#include "tools/setup/shell_texts.hpp"
#include "tools/setup/startup_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace nivex::tools::setup {
namespace {

// The block body that the put, edit, old-block and shell-reading cases share. Element 1 is the
// line that the InnerLineEdited case alters, so it has to go on holding "nivex ONCE || :".
const std::vector<std::string> inner =
    greeting_lines(Syntax::sh, "/opt/bin/nivex", "/home/u/.local/share/nivex");

// Counts the begin lines whatever lead they record, so a block put in twice shows as 2.
std::size_t begin_lines(const std::string& text) {
    const Lines file = split_lines(text);
    return static_cast<std::size_t>(std::count_if(
        file.lines.begin(), file.lines.end(), [](std::string_view l) { return lead_of_begin(l); }));
}

// However a file ends, the block goes on lines of its own, and taking it out
// gives back the file byte for byte.
struct Ending {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string text;
    // Tells a missing file from an empty one: both have the text "", but only the missing one is
    // to be deleted again.
    bool exists;
    // What the begin line must record of what was put in ahead of the block, so that removal can
    // take that out too.
    Lead lead;
};

class BlockEnding : public testing::TestWithParam<Ending> {};

TEST_P(BlockEnding, PutThenRemovedGivesTheFileBack) {
    const Ending& ending = GetParam();
    const Edit put = put_block(ending.text, ending.exists, inner);
    // The block is only appended; no byte of the user's text changes.
    EXPECT_TRUE(put.text.starts_with(ending.text));
    EXPECT_EQ(begin_lines(put.text), 1u);
    EXPECT_EQ(lead_for_end_of(ending.text, ending.exists), ending.lead);
    const std::string begin = std::string(begin_line(ending.lead)) + "\n";
    // The first test covers a file that was missing, where no line end comes before the begin
    // line.
    EXPECT_TRUE(put.text.starts_with(begin) || put.text.find("\n" + begin) != std::string::npos)
        << put.text;
    // Nothing joins the begin line to the line above.
    EXPECT_EQ(put.text.find("\\\n" + begin), std::string::npos) << put.text;
    // Removal gets the text alone, not whether the file existed, so what it needs to undo the put
    // has to come from the begin line.
    const Edit removed = remove_blocks(put.text);
    EXPECT_EQ(removed.text, ending.text);
    EXPECT_EQ(removed.delete_file, !ending.exists);
    EXPECT_TRUE(removed.kept.empty());
    // A second put changes nothing.
    EXPECT_EQ(put_block(put.text, true, inner).text, put.text);
}

// "x=1" needs a line end before the block. After "echo hi\" with its line end, the shell would
// join the begin line to the command, so a blank line goes between. Without the line end both are
// needed. NewFile and Empty differ only in their lead.
INSTANTIATE_TEST_SUITE_P(Endings, BlockEnding,
                         testing::Values(Ending{"NewFile", "", false, Lead::new_file},
                                         Ending{"Empty", "", true, Lead::none},
                                         Ending{"LineEnd", "x=1\n", true, Lead::none},
                                         Ending{"NoLineEnd", "x=1", true, Lead::line_end},
                                         Ending{"Backslash", "echo hi\\\n", true, Lead::blank_line},
                                         Ending{"BackslashNoLineEnd", "echo hi\\", true,
                                                Lead::line_end_and_blank_line},
                                         Ending{"CrLf", "a=1\r\nb=2\r\n", true, Lead::none}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockEnding, NewFileStartsWithTheBlock) {
    EXPECT_TRUE(put_block("", false, inner).text.starts_with(begin_line(Lead::new_file)));
}

// A block as setup wrote it, after a line of the user's.
std::string written() {
    // The user's line "x=1\n" is four characters, which is why written().substr(4) below is the
    // block alone.
    return put_block("x=1\n", true, inner).text;
}

// Replaces the first match only and gives the text back as it was when there is none, so `from`
// must be spelled as put_block writes it.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// With its line end, so that replacing it by nothing takes the whole line out and leaves no blank
// one.
const std::string end = std::string(end_line) + "\n";
// Lead::none because the text in written() already ends its last line.
const std::string begin = std::string(begin_line(Lead::none)) + "\n";

// `foreign` is what both the put and the removal must report as kept, in file order and without
// line ends.
struct Edited {
    const char* name;
    std::string text;
    std::vector<std::string> foreign; // lines of the user's inside
};

class EditedBlock : public testing::TestWithParam<Edited> {};

// Found again, put once only, and taken out with what the user added kept.
TEST_P(EditedBlock, IsFoundAgainAndNeverDoubled) {
    const Edited& edited = GetParam();
    // The text already holds a block or what is left of one, so this put has to replace it instead
    // of appending another.
    const Edit put = put_block(edited.text, true, inner);
    EXPECT_EQ(begin_lines(put.text), 1u) << put.text;
    EXPECT_EQ(put.kept, edited.foreign);
    // Works on the edited text itself, not on the result of the put, so removal must cope with the
    // damage alone.
    const Edit removed = remove_blocks(edited.text);
    EXPECT_EQ(begin_lines(removed.text), 0u);
    EXPECT_EQ(removed.kept, edited.foreign);
    // An edited line is the user's now, and stays.
    if (edited.foreign.empty()) {
        // Setup's own lines name nivex, so any left behind would show here. A kept line may name
        // it as well, hence the condition.
        EXPECT_EQ(removed.text.find("nivex"), std::string::npos) << removed.text;
    }
    EXPECT_NE(removed.text.find("x=1"), std::string::npos);
}

// With the begin or end line gone, the remaining lines must still be known as setup's, so nothing
// counts as foreign. Dropping " || :" from an inner line makes it the user's, and it is kept in
// its edited form.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditedBlock,
    testing::Values(
        Edited{"Untouched", written(), {}},
        Edited{"TrailingBlanks", replaced(written(), end, std::string(end_line) + "  \t\n"), {}},
        Edited{"CrLf",
               replaced(replaced(replaced(written(), "\n", "\r\n"), "\n#", "\r\n#"), "", ""),
               {}},
        Edited{"MovedToTheTop", written().substr(4) + "x=1\n", {}},
        Edited{"LineInserted", replaced(written(), end, "echo mine\n" + end), {"echo mine"}},
        Edited{"InnerLineEdited",
               replaced(written(), "nivex ONCE || :", "nivex ONCE"),
               {replaced(inner[1], "nivex ONCE || :", "nivex ONCE")}},
        Edited{"EndLineDeleted", replaced(written(), end, ""), {}},
        Edited{"BeginLineDeleted", replaced(written(), begin, ""), {}},
        Edited{"TwoBlocks", written() + written().substr(4), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the shell-script setup wrote: a header and one marked line.
const std::string old_line = "if [ -x '/opt/bin/nivex' ]; then nivex() ( unset NIVEX; cd "
                             "'/d' && exec '/opt/bin/nivex' \"$@\" ); [ -z \"${BASH_VERSION-}\" "
                             "] || export -f nivex; case $- in *i*) if [ -t 0 ] && [ -t 1 ]; "
                             "then nivex ONCE || :; fi ;; esac; fi # nivex-setup";

TEST(OldBlocks, AreTakenForSetupsOwn) {
    // The second header says that setup ended the line above, so "x=1\n" goes back to "x=1". In
    // the third case the marked line has lost its header and is still taken out from between the
    // user's lines.
    for (const auto& [text, back] : std::vector<std::pair<std::string, std::string>>{
             {"x=1\n# NIVEX greeting, added by nivex-setup (nivex-setup --remove takes it out):\n" +
                  old_line + "\n",
              "x=1\n"},
             {"x=1\n# NIVEX greeting, added by nivex-setup after ending the line above "
              "(nivex-setup --remove takes both out):\n" +
                  old_line + "\n",
              "x=1"},
             {"x=1\n" + old_line + "\ny=2\n", "x=1\ny=2\n"}}) {
        EXPECT_EQ(remove_blocks(text).text, back);
        // Putting over an old block replaces it: one new begin line, and no line that still ends
        // in the old mark.
        const Edit put = put_block(text, true, inner);
        EXPECT_EQ(begin_lines(put.text), 1u);
        EXPECT_EQ(put.text.find("# nivex-setup\n"), std::string::npos) << put.text;
    }
}

// A line of the user's that happens to end as setup's old lines did is no
// block of setup's.
TEST(OldBlocks, AUsersMarkedLineStays) {
    // It ends in the same mark as the old lines, so the mark alone must not be enough to claim a
    // line.
    const std::string mine = "export PATH=$HOME/.local/bin:$PATH # nivex-setup\n";
    EXPECT_TRUE(find_blocks(split_lines(mine)).empty());
    EXPECT_EQ(remove_blocks(mine).text, mine);
    EXPECT_TRUE(put_block(mine, true, inner).text.starts_with(mine));
}

TEST(GreetingLines, AreKnownAgainForAnyDirectory) {
    // The quote, "!", blank and "$" make each syntax quote the paths in its own way, and the lines
    // must be recognised all the same.
    for (const Syntax syntax : {Syntax::sh, Syntax::csh})
        for (const std::string& line : greeting_lines(syntax, "/x/it's!", "/a b/$HOME"))
            EXPECT_TRUE(is_greeting_line(line)) << line;
    // Neither the shape of the test for an executable nor the name nivex is enough on its own.
    EXPECT_FALSE(is_greeting_line("if [ -x /usr/bin/foo ]; then foo; fi"));
    EXPECT_FALSE(is_greeting_line("alias nivex=ls"));
}

// Each quoting read back by its own shell gives the text unchanged.
struct Quoting {
    const char* shell;
    std::string (*quote)(std::string_view);
    // Goes before the quoted text; printf adds no line end, so the output must equal the text
    // exactly.
    const char* print;
};

TEST(Quoting, EachShellReadsTheTextBack) {
    // Each text holds something a shell may act on: a quote, history's "!", an expansion, a
    // backslash, a run of blanks, or bytes beyond ASCII.
    const std::vector<std::string> texts{"plain",       "it's",        "a!b",   "$HOME `x`",
                                         "back\\slash", "two  blanks", "\"q\"", "caf\xc3\xa9"};
    for (const Quoting& q :
         {Quoting{"sh", sh_quote, "printf %s "}, Quoting{"fish", fish_quote, "printf %s "},
          Quoting{"tcsh", csh_quote, "printf %s "}}) {
        for (const std::string& text : texts) {
            std::string out;
            std::string err;
            const std::string program = std::string(q.print) + q.quote(text);
            const std::string command[] = {q.shell, "-c", program};
            const int status = platform::run_command(command, "/", "", out, err);
            // The skip leaves the whole test, not just this shell, so the shells later in the list
            // are not tried either.
            if (status < 0) GTEST_SKIP() << q.shell << " is not installed";
            EXPECT_EQ(out, text) << q.shell << ": " << program << "\n" << err;
        }
    }
}

// The start-up files by login shell, from what the home holds.
struct Choice {
    const char* shell;
    // Names relative to the home. The prefix "reads:" marks a file that exists and also reads
    // .bashrc.
    std::set<std::string> present;
    std::string env;
    std::vector<std::string> files;
    Syntax syntax;
};

TEST(StartupChoice, FollowsTheShell) {
    // Bash needs .bashrc and a login file, unless the login file reads .bashrc already. An
    // existing .bash_profile is taken before .profile. A plain path in `env` replaces .kshrc,
    // while "$HOME/.x", unexpanded, is passed over. Tcsh uses .cshrc only where that exists.
    const std::vector<Choice> cases{
        {"/bin/bash", {}, "", {"/h/.bashrc", "/h/.profile"}, Syntax::sh},
        {"/bin/bash",
         {".bash_profile", ".profile"},
         "",
         {"/h/.bashrc", "/h/.bash_profile"},
         Syntax::sh},
        {"/bin/bash", {"reads:.profile", ".profile"}, "", {"/h/.bashrc"}, Syntax::sh},
        {"/usr/bin/zsh", {}, "", {"/z/.zshrc"}, Syntax::sh},
        {"/bin/dash", {}, "", {"/h/.profile"}, Syntax::sh},
        {"/bin/ksh", {}, "", {"/h/.kshrc"}, Syntax::sh},
        {"/bin/ksh93", {}, "/h/.kshenv", {"/h/.kshenv"}, Syntax::sh},
        {"/bin/mksh", {}, "", {"/h/.mkshrc"}, Syntax::sh},
        {"/bin/mksh", {}, "$HOME/.x", {"/h/.mkshrc"}, Syntax::sh},
        {"/bin/tcsh", {}, "", {"/h/.tcshrc"}, Syntax::csh},
        {"/bin/tcsh", {".cshrc"}, "", {"/h/.cshrc"}, Syntax::csh},
        {"/bin/csh", {}, "", {"/h/.cshrc"}, Syntax::csh},
        {"/usr/bin/fish", {}, "", {}, Syntax::sh},
    };
    for (const Choice& c : cases) {
        HomeFacts facts;
        facts.home = "/h";
        facts.zsh_directory = "/z";
        facts.env_file = c.env;
        facts.exists = [&](const std::string& path) {
            // Cuts the three characters of "/h/" or "/z/" off, which leaves the name as `present`
            // spells it.
            return c.present.contains(path.substr(3)) ||
                   c.present.contains("reads:" + path.substr(3));
        };
        facts.reads_bashrc = [&](const std::string& path) {
            return c.present.contains("reads:" + path.substr(3));
        };
        facts.holds_block = [](const std::string&) { return false; };
        StartupChoice choice;
        // The choice is looked at only after success, so a failure here ends the test.
        ASSERT_TRUE(choose_startup_files(c.shell, facts, choice)) << c.shell;
        EXPECT_EQ(choice.files, c.files) << c.shell;
        EXPECT_EQ(choice.syntax, c.syntax) << c.shell;
        EXPECT_EQ(choice.fish, std::string(c.shell).ends_with("fish"));
    }
    // An unknown shell is refused even when nothing is known of the home.
    StartupChoice choice;
    EXPECT_FALSE(choose_startup_files("/usr/bin/xonsh", HomeFacts{}, choice));
}

// What bash itself says of a .bashrc with the block at its end.
struct Reading {
    const char* name;
    std::string text;
    bool read;
};

TEST(ShellReads, TheBlockOnlyWhereTheShellGetsThere) {
    // Both guards return only in a shell that is not interactive, so the block after them counts
    // as read. The return under "$X" is not reached while X is unset. An open here-document or
    // quote swallows the block as text.
    const std::vector<Reading> cases{
        {"plain", "x=1\n", true},
        {"guard in case", "case $- in\n    *i*) ;;\n      *) return;;\nesac\n", true},
        {"guard in test", "[ -z \"$PS1\" ] && return\n", true},
        {"return in a function", "f() {\n    return 1\n}\n", true},
        {"return in if", "if [ -n \"$X\" ]; then\n    return\nfi\n", true},
        {"return at top", "echo hi\nreturn\n", false},
        {"exit at top", "exit 0\n", false},
        {"open here-document", "cat <<EOF\nhello\n", false},
        {"open quote", "echo 'hello\n", false},
    };
    // Fits run_command to the type that why_block_unread takes, with "/" as the directory of each
    // run.
    const RunCommand run = [](const std::vector<std::string>& argv, std::string_view input,
                              std::string& out, std::string& err) {
        return platform::run_command(argv, "/", input, out, err);
    };
    for (const Reading& c : cases) {
        const std::string text = put_block(c.text, true, inner).text;
        // The line number of the block's end tells how far the shell has to get; an empty reason
        // means that it got there.
        const std::string why =
            why_block_unread("bash", Syntax::sh, text, end_line_number(text), run);
        EXPECT_EQ(why.empty(), c.read) << c.name << ": " << why;
    }
}

} // namespace
} // namespace nivex::tools::setup
