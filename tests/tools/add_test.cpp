// nivex-add end to end: the lines it writes for each option, what it
// refuses, where it writes without --file, and the program showing the line.
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// What a file that nivex-add creates starts with, ahead of its first entry. A file that was there
// already gets no title.
constexpr std::string_view new_title = added_title;

// One run on a file named OWN, with everything it may change: the file, both outputs and the
// status.
struct AddCase {
    const char* name;
    std::vector<std::string> words; // after --file OWN
    const char* existing;           // null: no file yet
    // Empty means that no file may exist after the run, not that the file is empty.
    std::string file;               // what it holds after the run
    std::string out;
    std::string err;
    int status;
};

// GoogleTest finds this by the argument's type and prints the case's name with it, instead of the
// bytes of the struct.
void PrintTo(const AddCase& c, std::ostream* out) {
    *out << c.name;
}

class Adds : public ::testing::TestWithParam<AddCase> {};

TEST_P(Adds, TheLinesOfEachOption) {
    const AddCase& c = GetParam();
    const TempDir dir;
    // Without this write the run has to create OWN itself, or leave it missing when it refuses the
    // entry.
    if (c.existing) dir.write("OWN", c.existing);
    // A relative name, which has to end up in the directory handed to run_add.
    std::vector<std::string> words{"--file", "OWN"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Outcome outcome = run_add(words, dir.path());
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.status, c.status);
    // Only refused entries with no earlier file take this branch, so a refusal must not leave a
    // new file behind.
    if (c.file.empty())
        EXPECT_FALSE(fs::exists(dir.path() / "OWN"));
    else
        EXPECT_EQ(read_file(dir.path() / "OWN"), c.file);
}

// A note, not a refusal: it goes to standard error while the line is still added and the status
// stays 0.
const std::string leap_note =
    "nivex-add: note: February 29 comes only in leap years: the line is not shown in other "
    "years, and \"nivex 0229\" is refused there\n";
// The first 74 characters, up to "goes on", fit on one line; with "into" it would be 79, so the
// wrap falls there. The rest follows on a line with "C" in the column that otherwise holds the
// weekday digit.
const std::string long_text = "A text long enough that it does not fit one line of the screen "
                              "and goes on into a continuation line";

// Seven days ahead of 0305 is 0226, counting 28 days in February, and the notice ends the day
// before, so its range is 0226 to 0304. Three days ahead of 0102 gives 1230 to 0101, across the
// new year. Added lines take the line ends the file has, and CR LF in a new file, while standard
// output has plain line feeds. An entry that is refused gives status 1, but one that is there
// already gives 0.
INSTANTIATE_TEST_SUITE_P(
    Options, Adds,
    ::testing::Values(
        AddCase{"a_reminder_by_default",
                {"1224", "Buy", "presents"},
                nullptr,
                std::string(new_title) + "R1224     Buy presents\r\n",
                "R1224     Buy presents\n",
                "",
                0},
        AddCase{"birthday_with_its_year_and_soon",
                {"--birthday", "--year", "1990", "--ahead", "7", "0305", "Anna Example"},
                "Mine\n",
                "Mine\nR02260304 Soon: Anna Example's birthday on 5 March\n"
                "B03051990 Anna Example\n",
                "R02260304 Soon: Anna Example's birthday on 5 March\nB03051990 Anna Example\n",
                "",
                0},
        AddCase{"event_in_history",
                {"-e", "-y1969", "0720", "Moon landing"},
                "Mine\r\n",
                "Mine\r\nS07201969 Moon landing\r\n",
                "S07201969 Moon landing\n",
                "",
                0},
        AddCase{"range_across_the_new_year",
                {"--until", "0105", "1220", "Office", "closed"},
                "Mine\n",
                "Mine\nR12200105 Office closed\n",
                "R12200105 Office closed\n",
                "",
                0},
        AddCase{"weekday",
                {"--weekday", "sat", "1231", "A Saturday New Year's Eve"},
                "Mine\n",
                "Mine\nR1231    7A Saturday New Year's Eve\n",
                "R1231    7A Saturday New Year's Eve\n",
                "",
                0},
        AddCase{"every_month",
                {"0015", "Pay", "the", "rent"},
                "Mine\n",
                "Mine\nR0015     Pay the rent\n",
                "R0015     Pay the rent\n",
                "",
                0},
        AddCase{"soon_of_another_date",
                {"-a3", "0102", "Dentist"},
                "Mine\n",
                "Mine\nR0102     Dentist\nR12300101 Soon: Dentist on 2 January\n",
                "R0102     Dentist\nR12300101 Soon: Dentist on 2 January\n",
                "",
                0},
        AddCase{"long_text_wrapped",
                {"-e", "0101", long_text},
                "Mine\n",
                "Mine\nS0101     A text long enough that it does not fit one line of the screen "
                "and goes on\nS0101    Cinto a continuation line\n",
                "S0101     A text long enough that it does not fit one line of the screen and "
                "goes on\nS0101    Cinto a continuation line\n",
                "",
                0},
        AddCase{"leap_day_with_the_checkers_note",
                {"-b", "0229", "Leap Day Lee"},
                "Mine\n",
                "Mine\nB0229     Leap Day Lee\n",
                "B0229     Leap Day Lee\n",
                leap_note,
                0},
        AddCase{"no_february_30",
                {"0230", "Never"},
                nullptr,
                "",
                "",
                "nivex-add: 0230: February has no day 30; nothing added\n",
                1},
        AddCase{"no_day_past_a_ranges_month",
                {"--until", "0431", "0420", "x"},
                "Mine\n",
                "Mine\n",
                "",
                "nivex-add: 0431: April has no day 31; nothing added\n",
                1},
        AddCase{"same_entry_twice",
                {"1224", "Buy", "presents"},
                "Mine\nR1224     Buy presents\n",
                "Mine\nR1224     Buy presents\n",
                "",
                "nivex-add: OWN: the entry is there already; nothing added\n",
                0},
        AddCase{"no_date_at_all",
                {"--until", "0005", "0000", "x"},
                "Mine\n",
                "Mine\n",
                "",
                "nivex-add: 0000: it is no date (MMDD, 00DD or MM00): month and day are both "
                "00; nothing added\n",
                1},
        AddCase{"checker_error_refuses",
                {"--until", "0705", "0700", "x"},
                "Mine\n",
                "Mine\n",
                "",
                "nivex-add: the reminder's range ends the run with \"NIV006: Date should be MMDD "
                "not 0700\" on January 1 and 334 more days\nnivex-add: nothing added\n",
                1},
        AddCase{"weekday_with_a_wrapped_text",
                {"-w", "2", "0101", long_text},
                "Mine\n",
                "Mine\n",
                "",
                "nivex-add: with --weekday the text must fit one line, as a continuation line "
                "shows on every weekday; nothing added\n",
                1}),
    [](const auto& info) { return std::string(info.param.name); });

// Shared by the three cases that pair --every with one of these options, as the message is the
// same for each.
const std::string every_alone = "--every goes with no --until, --weekday or --ahead: its line is "
                                "shown on that weekday of every week";

// `problem` is the bare message; the loop puts the program's name before it and the hint about
// --help after it.
struct WrongCase {
    std::vector<std::string> words;
    std::string problem;
};

// Mistakes in the command line give status 2 and the hint about --help, unlike well-formed entries
// that are refused with status 1.
TEST(Add, WrongCommandLines) {
    // A date for --ahead must name one day of the year: 0015 is a day of every month and 1200 a
    // whole month, so both are refused. After "--" the word "-b" is no option any more and is read
    // as the date. "Tu" and "Mo" are too short, as an abbreviation has three letters.
    const WrongCase cases[] = {
        {{}, "no date named"},
        {{"12/24", "x"}, "the date is MMDD, four digits such as 1224, not '12/24'"},
        {{"1224"}, "no text given"},
        {{"-y", "1990", "1224", "x"},
         "--year is for a birthday or an event; a reminder keeps a year in its text"},
        {{"-b", "-u", "0105", "1224", "x"}, "--until is for a reminder"},
        {{"-u", "0700", "0620", "x"}, "--until takes a last day, MMDD, not '0700'"},
        {{"-y", "90", "-b", "1224", "x"}, "--year takes four digits, not '90'"},
        {{"-a", "0", "1224", "x"}, "--ahead takes a number of days from 1 to 31, not '0'"},
        {{"-a", "7", "0015", "x"}, "--ahead is for one day of the year (MMDD)"},
        {{"-a", "7", "1200", "x"}, "--ahead is for one day of the year (MMDD)"},
        {{"-w", "Tu", "1224", "x"}, "--weekday takes a weekday (Monday, Mon or 1-7), not 'Tu'"},
        {{"-w", "Funday", "1224", "x"},
         "--weekday takes a weekday (Monday, Mon or 1-7), not 'Funday'"},
        {{"-b", "-y", "1990", "-w", "1", "1224", "x"},
         "--year and --weekday do not go together: such a line prints nothing"},
        {{"1224", "\x1b[2J"},
         "the text holds the control character U+001B, which a terminal may act on"},
        {{"--frobnicate", "1224", "x"}, "unknown option '--frobnicate'"},
        {{"--file"}, "option '--file' needs a value"},
        {{"--", "-b", "1224", "x"}, "the date is MMDD, four digits such as 1224, not '-b'"},
        {{"--every", "Mo", "x"}, "--every takes a weekday (Monday, Mon or 1-7), not 'Mo'"},
        {{"--every", "8", "x"}, "--every takes a weekday (Monday, Mon or 1-7), not '8'"},
        {{"--every", "Mon"}, "no text given"},
        {{"--every"}, "option '--every' needs a value"},
        {{"-b", "--every", "Mon", "Sam"}, "--every is for a reminder"},
        {{"-e", "--every", "Mon", "x"}, "--every is for a reminder"},
        {{"--every", "Mon", "-u", "0105", "x"}, every_alone},
        {{"--every", "Mon", "-w", "Tue", "x"}, every_alone},
        {{"--every", "Mon", "-a", "3", "x"}, every_alone},
    };
    for (const WrongCase& c : cases) {
        // A new directory for each case, which is HOME as well. Most cases name no file, so
        // anything written to the default place would turn up in the check below.
        const TempDir dir;
        const Outcome outcome = run_add(c.words, dir.path(), {{"HOME", dir.path().string()}});
        EXPECT_EQ(outcome.err,
                  "nivex-add: " + c.problem + "\nTry 'nivex-add --help' for more information.\n");
        EXPECT_EQ(outcome.status, 2);
        // Not even an empty directory may be made before the command line is found wrong.
        EXPECT_TRUE(directory_contents(dir.path()).empty());
    }
    const TempDir dir;
    // Help and version are asked for without a date or text, which must not count as a wrong
    // command line.
    const Outcome help = run_add({"--help"}, dir.path());
    EXPECT_TRUE(help.out.starts_with("Usage: nivex-add [OPTION]... MMDD TEXT...\n"));
    EXPECT_EQ(help.status, 0);
    const Outcome version = run_add({"-V"}, dir.path());
    EXPECT_EQ(version.out, "nivex-add (NIVEX) 2.0\n");
}

// `line` has no line end, because standard output gets a line feed and the new file CR LF.
struct TextWordsCase {
    std::vector<std::string> words;
    std::string line; // the one line added to the personal file
};

// The options end at the date: what follows it is text, however much of it
// looks like an option, and it goes into the personal file as it stands.
TEST(Add, EveryWordAfterTheDateIsText) {
    // A "--" before the date only ends the options and is dropped, while one after the date stays
    // in the text. In the Anna case --year comes after the date, so the birthday has no year and
    // the text keeps both words.
    const TextWordsCase cases[] = {
        {{"0612", "Lunch", "with", "Jo", "-f", "Sam"}, "R0612     Lunch with Jo -f Sam"},
        {{"1224", "call", "-b", "mom"}, "R1224     call -b mom"},
        {{"--birthday", "0305", "Anna", "--year", "1990"}, "B0305     Anna --year 1990"},
        {{"-e", "--", "0720", "-y", "1969", "landing"}, "S0720     -y 1969 landing"},
        {{"--", "0101", "--help"}, "R0101     --help"},
        {{"0101", "-V"}, "R0101     -V"},
        {{"0101", "x", "--file"}, "R0101     x --file"},
        {{"0101", "--", "dashes"}, "R0101     -- dashes"},
        {{"0101", "-", "a", "dash"}, "R0101     - a dash"},
        {{"0101", "-w2", "--until=0105"}, "R0101     -w2 --until=0105"},
    };
    for (const TextWordsCase& c : cases) {
        const TempDir dir;
        // Made beforehand, because without --file nivex-add writes only into a data directory that
        // exists.
        const fs::path data = dir.path() / "home/.local/share/nivex";
        fs::create_directories(data);
        fs::create_directories(dir.path() / "work");
        // The working directory is not the data directory, so that a file named by a word such as
        // "-f Sam" would be noticed.
        const Outcome outcome =
            run_add(c.words, dir.path() / "work", {{"HOME", (dir.path() / "home").string()}});
        EXPECT_EQ(outcome.err, "") << c.line;
        EXPECT_EQ(outcome.out, c.line + "\n");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(read_file(data / "NIVEX.OWN"), std::string(new_title) + c.line + "\r\n");
        EXPECT_TRUE(directory_contents(dir.path() / "work").empty()) << c.line;
        // The personal file must be the only one there, with no temporary or backup file left
        // beside it.
        EXPECT_EQ(directory_contents(data).size(), 1u) << c.line;
    }
}

// Gives the program a file for each month that holds nothing but its first line, so that whatever
// a report lists comes from the personal file.
void write_empty_month_files(const fs::path& dir) {
    for (const char* month :
         {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"}) {
        fs::create_directories(dir);
        std::ofstream(dir / ("NIVEX." + std::string(month))) << "Nothing this month\r\n";
    }
}

// The weekly line: a range over every day of every month, with the
// weekday's flag. The words after the weekday are all text.
TEST(Add, EveryWeekdayByNameAbbreviationOrDigit) {
    // R000100312Bins reads as R, first day 0001, last day 0031, weekday 2 and the text at once
    // after it. Month 00 stands for every month, and the days count from Sunday as 1, so Monday is
    // 2 and Saturday 7. In R0001003151224 the 5 is Thursday and 1224 begins the text, since
    // --every takes no date. The "--" after the weekday is dropped, but the "-" after it is text.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--every", "Monday", "Bins"}, "R000100312Bins"},
        {{"--every", "mon", "Bins"}, "R000100312Bins"},
        {{"--every", "MONDAY", "Bins"}, "R000100312Bins"},
        {{"--every=2", "Bins"}, "R000100312Bins"},
        {{"--every", "Sun", "Call", "home"}, "R000100311Call home"},
        {{"--every", "1", "Call", "home"}, "R000100311Call home"},
        {{"--every", "thursday", "1224", "is", "no", "date", "here"},
         "R0001003151224 is no date here"},
        {{"--reminder", "--every", "Sat", "--", "-", "market"}, "R000100317- market"},
        {{"--every", "7", "Market"}, "R000100317Market"},
        {{"--every", "Wed", "Bring", "--file", "x"}, "R000100314Bring --file x"},
    };
    for (const auto& [words, line] : cases) {
        const TempDir dir;
        std::vector<std::string> all{"--file", "OWN"};
        // The --file pair goes first, because from the weekday on each word would be taken as
        // text.
        all.insert(all.end(), words.begin(), words.end());
        const Outcome outcome = run_add(all, dir.path());
        EXPECT_EQ(outcome.err, "") << line;
        EXPECT_EQ(outcome.out, line + "\n");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(read_file(dir.path() / "OWN"), std::string(new_title) + line + "\r\n");
    }
    const TempDir dir;
    // A continuation line needs the weekday's column for its "C", so it could not be kept to
    // Mondays. The entry is refused as a whole, and no file is made for it.
    const Outcome wrapped = run_add({"--file", "OWN", "--every", "Mon", long_text}, dir.path());
    EXPECT_EQ(wrapped.err, "nivex-add: with --every the text must fit one line, as a "
                           "continuation line shows on every weekday; nothing added\n");
    EXPECT_EQ(wrapped.status, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "OWN"));
}

// The line nivex-add --every writes is shown on that weekday in every month,
// short months and a leap February included, and on no other day.
TEST(Add, EveryMondayAsTheProgramShowsIt) {
    const TempDir dir;
    write_empty_month_files(dir.path());
    // The file gets the name under which the program looks for personal dates, next to the month
    // files, so the runs below read what nivex-add wrote.
    const Outcome added =
        run_add({"--file", "NIVEX.OWN", "--every", "Monday", "Bins out"}, dir.path());
    ASSERT_EQ(added.status, 0) << added.err;
    // The clock only sets the year, since the date word has none. 2026 has a February of 28 days,
    // and 0831 is a Monday on the last day that the range reaches. In 2028, a leap year, 0228 is a
    // Monday.
    const std::pair<const char*, const char*> mondays[] = {
        {"2026-01-05 09:00:00", "0202"}, {"2026-01-05 09:00:00", "0223"},
        {"2026-01-05 09:00:00", "0330"}, {"2026-01-05 09:00:00", "0831"},
        {"2026-01-05 09:00:00", "1228"}, {"2028-01-05 09:00:00", "0228"},
    };
    // 0203 is the Tuesday after a Monday that shows the line, 0301 a Sunday just after the short
    // February, and 0229 the Tuesday that only the leap year has.
    const std::pair<const char*, const char*> other_days[] = {
        {"2026-01-05 09:00:00", "0203"},
        {"2026-01-05 09:00:00", "0301"},
        {"2028-01-05 09:00:00", "0229"},
    };
    for (const auto& [clock, date] : mondays) {
        // The run starts in the directory with the files and gets no HOME, so no other data can
        // come in.
        const Outcome run = run_nivex({clock, {date}, dir.path(), {}, ""});
        EXPECT_EQ(run.status, 0) << date;
        // The heading and the line ends are part of the match, so the text must come first under
        // the reminders and stand alone on its line.
        EXPECT_NE(run.out.find("\nAnd remember...\r\n   Bins out\r\n"), std::string::npos)
            << date << run.out;
    }
    for (const auto& [clock, date] : other_days) {
        const Outcome run = run_nivex({clock, {date}, dir.path(), {}, ""});
        EXPECT_EQ(run.status, 0) << date;
        // Looks for the bare text, so that it would be caught under any heading.
        EXPECT_EQ(run.out.find("Bins out"), std::string::npos) << date << run.out;
    }
}

// `words` leaves out the program's name, and each of the `lines` ends in a line feed, as standard
// output shows them.
struct HelpExample {
    std::vector<std::string> words;
    std::string lines;
};

// The examples of --help: a command at the second column, each line it adds
// below it.
std::vector<HelpExample> help_examples(const std::string& help) {
    // The offset at which the commands and their lines start in a row of the help; the text to the
    // left of it is not read.
    constexpr std::size_t column = 26;
    std::vector<HelpExample> examples;
    std::size_t at = help.find("\nExamples, each with the lines it adds:\n");
    // Without the heading the list is empty, and the count in the test below fails instead of the
    // loop passing with nothing to do.
    if (at == std::string::npos) return examples;
    // The match starts at the line feed before the heading, so the search goes on one past it to
    // find the heading's own end.
    at = help.find('\n', at + 1) + 1;
    // An empty row, where `end` equals `at`, closes the list; so does a last row without a line
    // end.
    for (std::size_t end; (end = help.find('\n', at)) != std::string::npos && end > at;
         at = end + 1) {
        const std::string row = help.substr(at, end - at);
        // A row that does not reach the column counts as empty, as substr would throw for an
        // offset past its end.
        const std::string shown = row.size() > column ? row.substr(column) : "";
        if (shown.starts_with("nivex-add ")) {
            examples.push_back({});
            // Skips the ten characters of "nivex-add ". The words are split at blanks with no
            // shell quoting, so a quoted example would keep its quotes.
            std::istringstream words(shown.substr(10));
            for (std::string word; words >> word;) examples.back().words.push_back(word);
        } else if (!examples.empty()) {
            // A row below a command belongs to the example last started, so one command may have
            // several lines.
            examples.back().lines += shown + "\n";
        }
    }
    return examples;
}

// Each example of --help, run as it stands, adds just the lines shown.
TEST(Add, TheHelpsExamplesAddWhatTheyShow) {
    const TempDir top;
    const Outcome help = run_add({"--help"}, top.path());
    const std::vector<HelpExample> examples = help_examples(help.out);
    // Also catches a change in the help's layout that would make the reader above miss examples.
    EXPECT_EQ(examples.size(), 9u) << help.out;
    for (const HelpExample& example : examples) {
        const TempDir dir;
        // The examples name no --file, so each run needs a default data directory in a HOME of its
        // own.
        const fs::path data = dir.path() / "home/.local/share/nivex";
        fs::create_directories(data);
        const Outcome added =
            run_add(example.words, dir.path(), {{"HOME", (dir.path() / "home").string()}});
        EXPECT_EQ(added.err, "") << example.lines;
        EXPECT_EQ(added.out, example.lines);
        EXPECT_EQ(added.status, 0);
        std::string file(new_title);
        // Builds the expected file from the lines shown, with CR LF for each line feed, as a new
        // file has them.
        for (std::size_t at = 0, end; (end = example.lines.find('\n', at)) != std::string::npos;
             at = end + 1)
            file += example.lines.substr(at, end - at) + "\r\n";
        EXPECT_EQ(read_file(data / "NIVEX.OWN"), file);
    }
}

TEST(Add, KeepsTheFilesModeAndLineEnds) {
    const TempDir dir;
    // The last line has no end, so it must get one first, in the file's own CR LF, or the new
    // entry would join Somebody's line.
    const fs::path own = dir.write("OWN", "Mine\r\nB0101     Somebody");
    ::chmod(own.c_str(), 0604);
    const Outcome outcome = run_add({"-f", "OWN", "0102", "Call", "Somebody"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(own), "Mine\r\nB0101     Somebody\r\nR0102     Call Somebody\r\n");
    struct stat info {};
    // A failed stat ends the test here, before the mode is read from it.
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    // The mask leaves the permission bits and drops the file type. 0604 is not a mode a new file
    // usually gets, so a file replaced without copying its mode would show.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// Without --file: the directory nivex-setup noted, else the default one, and
// the personal file by the name the program opens there.
TEST(Add, ThePersonalFileThatTheProgramReads) {
    const TempDir dir;
    const fs::path home = dir.path() / "home";
    // The blank in the name checks that the note's line is taken whole and not split into words.
    const fs::path data = dir.path() / "my dates";
    write_empty_month_files(data);
    std::ofstream(data / "NIVEX.OWN") << "Mine\r\n";
    // The note holds one directory and a line end. HOME has no default data directory here, so an
    // entry can only succeed by way of the note.
    dir.write("home/.config/nivex/data-dir", data.string() + "\n");
    const Outcome added =
        run_add({"1224", "Buy", "presents"}, dir.path(), {{"HOME", home.string()}});
    EXPECT_EQ(added.out, "R1224     Buy presents\n");
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(read_file(data / "NIVEX.OWN"), "Mine\r\nR1224     Buy presents\r\n");
    // Reads the entry back through the program itself, from the same directory and on the day it
    // is for.
    const Outcome run = run_nivex({"2026-12-20 09:00:00", {"1224"}, data, {}, ""});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\nAnd remember...\r\n   Buy presents\r\n"), std::string::npos)
        << run.out;

    // A relative XDG_CONFIG_HOME names no base directory: the note in HOME counts.
    const Outcome relative = run_add({"1225", "Sing"}, dir.path(),
                                     {{"HOME", home.string()}, {"XDG_CONFIG_HOME", "config"}});
    // Had the relative directory been used, the note would be missed and the run would end at the
    // missing default directory.
    EXPECT_EQ(relative.out, "R1225     Sing\n");
    EXPECT_EQ(relative.status, 0) << relative.err;

    // No note: the default directory under XDG_DATA_HOME, with the name in its own case.
    const fs::path share = dir.path() / "share";
    write_empty_month_files(share / "nivex");
    // The name is in lower case and the line ends in a bare line feed; both must stay as they are.
    std::ofstream(share / "nivex/nivex.own") << "Mine\n";
    const Outcome by_default =
        run_add({"-b", "0101", "New Year Baby"}, dir.path(),
                {{"HOME", (dir.path() / "elsewhere").string()}, {"XDG_DATA_HOME", share.string()}});
    EXPECT_EQ(by_default.status, 0) << by_default.err;
    EXPECT_EQ(read_file(share / "nivex/nivex.own"), "Mine\nB0101     New Year Baby\n");
    // On a file system that tells case apart, a second personal file under the usual name would
    // show here.
    EXPECT_FALSE(fs::exists(share / "nivex/NIVEX.OWN"));

    // A note that is there but cannot be read stops the run: the default
    // directory is not the one noted.
    fs::remove(home / ".config/nivex/data-dir");
    // A directory in place of the note is there but cannot be read as a file, even by a user whom
    // file permissions do not stop.
    fs::create_directories(home / ".config/nivex/data-dir");
    std::ofstream(home / ".config/nivex/data-dir/x") << data.string() << "\n";
    // XDG_DATA_HOME names the directory that took an entry above, so a fall back to the default
    // would succeed and change nivex.own.
    const Outcome unread = run_add({"0101", "x"}, dir.path(),
                                   {{"HOME", home.string()}, {"XDG_DATA_HOME", share.string()}});
    EXPECT_EQ(unread.err, "nivex-add: " + home.string() +
                              "/.config/nivex/data-dir: is a directory; name the file with "
                              "--file\n");
    EXPECT_EQ(unread.status, 1);
    // Still the content from before, so the refused entry did not reach the default directory
    // either.
    EXPECT_EQ(read_file(share / "nivex/nivex.own"), "Mine\nB0101     New Year Baby\n");

    // Neither: nothing to write into.
    const Outcome none = run_add({"0101", "x"}, dir.path(), {{"HOME", "/nonexistent"}});
    // With no XDG_DATA_HOME the default lies under HOME. The directory is reported as missing and
    // not created.
    EXPECT_EQ(none.err, "nivex-add: /nonexistent/.local/share/nivex: no such directory; run "
                        "nivex-setup first, or name the file with --file\n");
    EXPECT_EQ(none.status, 1);
}

} // namespace
} // namespace nivex::testing
