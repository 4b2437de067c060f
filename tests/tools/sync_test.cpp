// nivex-import --sync end to end: each source on its own, the summary and
// exit status of every way a source can fail, and the program showing what
// a sync wrote.
#include "platform/descriptor.hpp"
#include "tests/tools/run_tool.hpp"
#include "tools/import/sync.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

using tools::block_begin_line;
using tools::block_end_line;

// Builds one vCard 3.0 with CRLF line ends. The birthday goes in as given, so a case picks the
// form: "1990-03-05" has a year and becomes a B03051990 line, while "--0401" has none and becomes
// B0401 with blanks where the year would stand. Nothing is escaped, so a name must hold no
// character that has a meaning in a vCard.
std::string card(std::string_view name, std::string_view birthday) {
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:";
    return text.append(name).append("\r\nBDAY:").append(birthday).append("\r\nEND:VCARD\r\n");
}

// Starts in 2020 but repeats each year, so the sync turns it into an R0704 line with blanks for
// the year, not into one tied to 2020.
const std::string yearly_event = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
                                 "UID:1\r\nDTSTART;VALUE=DATE:20200704\r\nRRULE:FREQ=YEARLY\r\n"
                                 "SUMMARY:Fireworks\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// "@" in a case's texts stands for the test's directory, as the run names it.
std::string placed(std::string text, const std::string& dir) {
    // Each search starts again at the front, and the loop ends once no "@" is left, so dir must
    // hold none itself. A text without "@" comes back unchanged.
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
    return text;
}

// Gives the bytes expected for the block of one source. The lines passed in must already end in
// CRLF, since only the begin and end lines get theirs here. With no lines the end line follows the
// begin line directly, which is how an emptied block looks.
std::string block(const std::string& name, const std::string& lines) {
    return block_begin_line(name) + "\r\n" + lines + block_end_line(name) + "\r\n";
}

// One row of the table below: what lies in the directory before the run, the words added to the
// command, and what the run must leave and report. To add a case, add a row; the test body reads
// nothing else.
struct SyncRun {
    const char* name;
    // Called before OWN is written, and may be null when the case needs no source files.
    std::function<void(const TempDir&)> prepare;
    std::string own; // before the run, "@" for the directory; empty for none
    // Follow "--sync --into OWN" on the command line, so options such as "--ahead 7" can stand
    // here before the sources.
    std::vector<std::string> words;
    std::string after; // OWN after the run; empty: as it was
    // The whole of standard error, compared exactly, with "@" for the directory. The order of the
    // messages therefore counts too.
    std::string err;
    // 1 as soon as one source or one file in a folder fails, even when the others were synced; 0
    // when nothing failed.
    int status;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of SyncRun.
// Without it a failing case would be printed as raw bytes, and these rows get no other readable
// label, since the suite below passes no name generator.
void PrintTo(const SyncRun& c, std::ostream* out) {
    *out << c.name;
}

class SyncRuns : public ::testing::TestWithParam<SyncRun> {};

// Prepares the directory, runs one sync and compares standard error, status, standard output and
// the bytes of OWN. A file that is left must then pass nivex-check as well.
TEST_P(SyncRuns, EachSourceOnItsOwn) {
    const SyncRun& c = GetParam();
    const TempDir dir;
    // The tool names sources by their resolved absolute path, so the expected texts need the
    // canonical form. A temporary directory reached through a link would otherwise fail every
    // comparison that names a source.
    const std::string here = fs::canonical(dir.path()).string();
    if (c.prepare) c.prepare(dir);
    // An empty text means that no OWN exists at all, which is different from an empty file: the
    // sync then has to create it.
    if (!c.own.empty()) dir.write("OWN", placed(c.own, here));
    std::vector<std::string> words{"--sync", "--into", "OWN"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Outcome outcome = run_import(words, dir.path());
    EXPECT_EQ(outcome.err, placed(c.err, here));
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    // An empty after falls back to own, so rows that must change nothing need not repeat the text.
    // When both are empty the result is empty too, and that means no file may have been made.
    const std::string after = placed(c.after.empty() ? c.own : c.after, here);
    if (after.empty()) {
        EXPECT_FALSE(fs::exists(dir.path() / "OWN"));
        return;
    }
    EXPECT_EQ(read_file(dir.path() / "OWN"), after);
    // What a sync leaves must raise no warning either. This also runs on the row with the broken
    // block, whose unmatched begin and end lines nivex-check passes without a word.
    const Outcome checked = run_check({"OWN"}, dir.path());
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.status, 0);
}

// Three files here count as sources: ann.vcf, ben.VCF and fireworks.ics. The other seven must be
// passed over without a message. The hidden and leftover cards hold names that book_lines lacks,
// so reading one by mistake would show as an extra line and a higher count.
void contacts_folder(const TempDir& dir) {
    dir.write("book/default/ann.vcf", card("Ann Able", "1990-03-05"));
    // The upper-case ending must count like the lower-case one.
    dir.write("book/default/ben.VCF", card("Ben Baker", "--0401"));
    // Lies in another subfolder than the cards, so the walk has to go below the named folder and
    // take both kinds of file into one block.
    dir.write("book/holidays/fireworks.ics", yearly_event);
    // What vdirsyncer and editors keep beside the cards.
    dir.write("book/default/displayname", "Default");
    dir.write("book/default/color", "#ff0000");
    dir.write("book/default/.carl.vcf", card("Carl Hidden", "--0501"));
    // The file name is an ordinary one; only the folder above it is hidden, so the walk must not
    // enter such folders.
    dir.write("book/.git/dora.vcf", card("Dora Hidden", "--0601"));
    // This name and the next two contain ".vcf" but do not end in it, so a search for the ending
    // anywhere in the name would take them in.
    dir.write("book/default/ann.vcf~", card("Ann Older", "--0305"));
    dir.write("book/default/#ann.vcf#", card("Ann Unsaved", "--0305"));
    dir.write("book/default/new.vcf.tmp", card("Eve Halfway", "--0701"));
}

// The first line of a file that the sync itself creates. A file that already exists keeps its own
// first line.
const std::string title = "NIVEX personal dates, imported by nivex-import\r\n";
const std::string mine = "Mine\r\nR0412     Renew the car insurance.\r\n";
// A kind letter, month and day, then four places for the year and a space before the text. "B0401
// Ben Baker" therefore has five blanks: four for the missing year and one as separator.
const std::string book_lines =
    "B03051990 Ann Able\r\nB0401     Ben Baker\r\nR0704     Fireworks\r\n";

// Counts compare the old block with the new one line by line. In a_card_changed_and_one_deleted
// the block held three lines and the folder now gives only B0306 for Ann, so none matches: 1
// added, 3 removed, 0 kept. In the_first_sync_moves_in_what_an_import_gave two lines outside the
// block match Ann and Ben; they are moved in and count as kept, so only Fireworks is added. A
// source that fails keeps its old lines, while a folder that can be read but holds no card or
// event file empties its block.
INSTANTIATE_TEST_SUITE_P(
    Sources, SyncRuns,
    ::testing::Values(
        SyncRun{"a_folder_of_cards_and_events",
                contacts_folder,
                mine,
                {"book/"},
                mine + block("@/book", book_lines),
                "nivex-import: @/book: 3 lines added, 0 removed, 0 kept\n",
                0},
        SyncRun{"a_new_file",
                contacts_folder,
                "",
                {"book"},
                title + block("@/book", book_lines),
                "nivex-import: @/book: 3 lines added, 0 removed, 0 kept\n",
                0},
        SyncRun{"a_card_changed_and_one_deleted",
                [](const TempDir& dir) { dir.write("book/ann.vcf", card("Ann Able", "--0306")); },
                mine + block("@/book", book_lines) + "B1224     Mine again\r\n",
                {"book"},
                mine + block("@/book", "B0306     Ann Able\r\n") + "B1224     Mine again\r\n",
                "nivex-import: @/book: 1 line added, 3 removed, 0 kept\n",
                0},
        SyncRun{"a_refused_file_in_a_folder_is_skipped",
                [](const TempDir& dir) {
                    // Gives three readable files. The two added below make five, hence "2 of 5
                    // files skipped"; the names that are passed over are not part of that number.
                    contacts_folder(dir);
                    // The length has to be given because the text holds zero bytes: built from the
                    // bare literal, the string would end after "B".
                    dir.write("book/default/utf16.vcf", std::string("B\0E\0G\0I\0N\0", 10));
                    ::mkfifo((dir.path() / "book/default/pipe.vcf").c_str(), 0600);
                },
                mine,
                {"book"},
                mine + block("@/book", book_lines),
                "@/book/default/pipe.vcf: error: cannot be read: is a named pipe\n"
                "@/book/default/utf16.vcf: error: is UTF-16 (little-endian) without a byte "
                "order mark; save it as UTF-8, or as UTF-16 with the mark\n"
                "nivex-import: @/book: 3 lines added, 0 removed, 0 kept; 2 of 5 files "
                "skipped\n",
                1},
        SyncRun{"a_missing_source_keeps_its_block_and_the_others_sync",
                [](const TempDir& dir) { dir.write("a.vcf", card("Ann Able", "--0305")); },
                mine + block("@/gone.vcf", "B0101     Gone\r\n") +
                    block("@/a.vcf", "B0202     Old\r\n"),
                {"gone.vcf", "a.vcf"},
                mine + block("@/gone.vcf", "B0101     Gone\r\n") +
                    block("@/a.vcf", "B0305     Ann Able\r\n"),
                "@/gone.vcf: error: cannot be read: No such file or directory\n"
                "nivex-import: @/gone.vcf: its block stays as it was, since it cannot be read: "
                "0 lines added, 0 removed, 1 kept\n"
                "nivex-import: @/a.vcf: 1 line added, 1 removed, 0 kept\n",
                1},
        SyncRun{"a_file_that_is_no_calendar_keeps_its_block",
                [](const TempDir& dir) { dir.write("notes.txt", "Milk, eggs\n"); },
                mine + block("@/notes.txt", "B0101     Somebody\r\n"),
                {"notes.txt"},
                "",
                "nivex-import: @/notes.txt: its block stays as it was, since it holds no entry "
                "with a fixed date: 0 lines added, 0 removed, 1 kept\n"
                "nivex-import: @/notes.txt: skipped:\n"
                "        1  line without a tab\n",
                1},
        SyncRun{"a_folder_of_cards_without_dates_keeps_its_block",
                [](const TempDir& dir) {
                    // The card can be read but has no BDAY. A folder that has cards yet yields no
                    // date counts as a failure and keeps its block, unlike a folder without any
                    // card file.
                    dir.write("book/ann.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
                                              "END:VCARD\r\n");
                },
                mine + block("@/book", "B0101     Somebody\r\n"),
                {"book"},
                "",
                "nivex-import: @/book: its block stays as it was, since its files hold no "
                "entry with a fixed date: 0 lines added, 0 removed, 1 kept\n"
                "nivex-import: @/book: skipped:\n"
                "        1  card without a date\n",
                1},
        SyncRun{"a_folder_with_every_file_refused_keeps_its_block",
                [](const TempDir& dir) {
                    ::mkfifo((dir.path() / "book").c_str(), 0700);
                    fs::remove(dir.path() / "book");
                    // mkfifo makes no parent folders, so the folder must exist before the pipe
                    // goes into it. The pipe is then its only file, so nothing in it can be read
                    // and the block stays.
                    fs::create_directory(dir.path() / "book");
                    ::mkfifo((dir.path() / "book/pipe.ics").c_str(), 0600);
                },
                mine + block("@/book", "B0101     Somebody\r\n"),
                {"book"},
                "",
                "@/book/pipe.ics: error: cannot be read: is a named pipe\n"
                "nivex-import: @/book: its block stays as it was, since none of its files can "
                "be read: 0 lines added, 0 removed, 1 kept; 1 of 1 file skipped\n",
                1},
        SyncRun{"only_a_folder_without_cards_or_events_empties_its_block",
                [](const TempDir& dir) { dir.write("book/displayname", "Contacts"); },
                mine + block("@/book", "B0101     Somebody\r\n") + "R0101     Mine\r\n",
                {"book"},
                mine + block("@/book", "") + "R0101     Mine\r\n",
                "nivex-import: @/book: no .vcf or .ics file in the folder, so its block is "
                "empty: 0 lines added, 1 removed, 0 kept\n",
                0},
        SyncRun{"the_first_sync_moves_in_what_an_import_gave",
                contacts_folder,
                "Mine\r\nB03051990 Ann Able\r\nR0412     Renew\r\nB0401     Ben Baker\r\n",
                {"book"},
                "Mine\r\nR0412     Renew\r\n" + block("@/book", book_lines),
                "nivex-import: OWN:2: moved into the block of @/book: B03051990 Ann Able\n"
                "nivex-import: OWN:4: moved into the block of @/book: B0401     Ben Baker\n"
                "nivex-import: @/book: 1 line added, 0 removed, 2 kept\n",
                0},
        SyncRun{"the_ahead_lines_belong_to_the_block",
                [](const TempDir& dir) { dir.write("a.vcf", card("Ann Able", "--0305")); },
                mine,
                {"--ahead", "7", "a.vcf"},
                mine + block("@/a.vcf", "R02260304 Soon: Ann Able's birthday on 5 March\r\n"
                                        "B0305     Ann Able\r\n"),
                "nivex-import: @/a.vcf: 2 lines added, 0 removed, 0 kept\n",
                0},
        SyncRun{"a_broken_block_stops_everything",
                [](const TempDir& dir) { dir.write("a.vcf", card("Ann Able", "--0305")); },
                mine + block_begin_line("@/a.vcf") + "\r\nB0101     Somebody\r\n" +
                    block_end_line("@/b.vcf") + "\r\n" + block("@/b.vcf", "") +
                    block_begin_line("@/a.vcf") + "\r\n",
                {"a.vcf"},
                "",
                "nivex-import: OWN:3: begins the lines of @/a.vcf, but no end line of theirs "
                "follows before line 5 ends another\n"
                "nivex-import: OWN:5: ends the lines of @/b.vcf, but no begin line of theirs "
                "comes before it\n"
                "nivex-import: OWN:8: begins the lines of @/a.vcf, but no end line of theirs "
                "follows up to the end of the file\n"
                "nivex-import: OWN: nothing written\n",
                1},
        SyncRun{"a_source_that_would_crowd_a_day_keeps_its_block",
                [](const TempDir& dir) {
                    // 101 cards on June 15, one more than the 100 lines a day may hold. Each has
                    // its own name, so no two give the same line.
                    for (int i = 0; i < 101; ++i) {
                        const std::string n = std::to_string(i);
                        dir.write(std::string("crowd/").append(n).append(".vcf"),
                                  card(std::string("P").append(n), "--0615"));
                    }
                    // A second source shows that the crowded one is left out alone: this one still
                    // gets its block, though the status stays 1.
                    dir.write("a.vcf", card("Ann Able", "--0305"));
                },
                mine,
                {"crowd", "a.vcf"},
                mine + block("@/a.vcf", "B0305     Ann Able\r\n"),
                "nivex-import: OWN: June 15: 101 lines, where a run stops with error 3 after "
                "100\n"
                "nivex-import: @/crowd: no block is made, since its lines would crowd a day: 0 "
                "lines added, 0 removed, 0 kept\n"
                "nivex-import: @/a.vcf: 1 line added, 0 removed, 0 kept\n",
                1},
        SyncRun{"nothing_to_sync_makes_no_file",
                nullptr,
                "",
                {"gone.vcf"},
                "",
                "@/gone.vcf: error: cannot be read: No such file or directory\n"
                "nivex-import: @/gone.vcf: no block is made, since it cannot be read: 0 lines "
                "added, 0 removed, 0 kept\n",
                1}));

// A command line that is refused as a whole, before any source is read or any file written.
struct RefusedLine {
    // The complete command line, unlike the words of SyncRun, so that options can stand in any
    // order or be left out.
    std::vector<std::string> words;
    std::string err; // after "nivex-import: "
};

// Each refusal must exit with 2 and point to --help, where a sync that runs and fails exits with
// 1. A control character in a name is shown escaped in the message, a line feed as \n and an
// escape as \x1b, so the message itself stays on one line.
TEST(Sync, RefusesWhatNoBlockCouldName) {
    const RefusedLine cases[] = {
        {{"--sync", "-"}, "--sync reads no standard input: name a file or a folder"},
        {{"--sync", "a.vcf", "-"}, "--sync reads no standard input: name a file or a folder"},
        {{"--sync", ""}, "--sync needs the name of a file or a folder, not an empty one"},
        {{"--sync", "con\ntacts"},
         "con\\ntacts: the name holds the control character U+000A, which no line can name"},
        {{"--sync", "\x1b[31m"},
         "\\x1b[31m: the name holds the control character U+001B, which no line can name"},
        {{"--sync", "--out", "dir", "a.vcf"},
         "--sync writes one file; --out and --force are for month files"},
        {{"--force", "--sync", "--into", "OWN", "a.vcf"},
         "--into writes one file; --out and --force are for month files"},
        {{"--sync", "--force", "a.vcf"},
         "--sync writes one file; --out and --force are for month files"},
        {{"--sync"}, "no calendar file named"},
    };
    for (const RefusedLine& c : cases) {
        SCOPED_TRACE(c.err);
        // A new directory for each case, so that the count at the end sees only what this command
        // line left behind.
        const TempDir dir;
        // The file that several cases name does exist and is readable, so their refusal comes from
        // the command line and not from a missing source.
        dir.write("a.vcf", card("Ann Able", "--0305"));
        const Outcome outcome = run_import(c.words, dir.path());
        EXPECT_EQ(outcome.err,
                  "nivex-import: " + c.err + "\nTry 'nivex-import --help' for more information.\n");
        EXPECT_EQ(outcome.status, 2);
        // The one entry is a.vcf: no personal file, month file or folder may have been made.
        EXPECT_EQ(directory_contents(dir.path()).size(), 1u);
    }
}

// An unchanged source leaves the file as it was, not even rewritten.
TEST(Sync, AnUnchangedSourceLeavesTheFileAlone) {
    const TempDir dir;
    contacts_folder(dir);
    dir.write("OWN", mine);
    // Fatal on failure, since everything after it compares a second run with the file this one
    // wrote.
    ASSERT_EQ(run_import({"--sync", "--into", "OWN", "book"}, dir.path()).status, 0);
    const std::string first = read_file(dir.path() / "OWN");
    struct stat before {};
    ASSERT_EQ(::stat((dir.path() / "OWN").c_str(), &before), 0);
    const Outcome again = run_import({"--sync", "--into", "OWN", "book"}, dir.path());
    EXPECT_EQ(again.status, 0);
    // The same three lines now count as kept, and the status above is still 0: having nothing to
    // change is no failure.
    EXPECT_EQ(again.err, "nivex-import: " + fs::canonical(dir.path()).string() +
                             "/book: 0 lines added, 0 removed, 3 kept\n");
    struct stat after {};
    ASSERT_EQ(::stat((dir.path() / "OWN").c_str(), &after), 0);
    // Equal bytes would not show that the file was replaced by a new one with the same text, but
    // another inode number would. Hence both are compared.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_file(dir.path() / "OWN"), first);
}

// Gives a run all twelve month files with no dated line in them, so that what a day shows comes
// from the personal file or from a month file the test writes later. The folder must exist
// already: the stream makes none, and a failed open goes unreported here.
void write_month_files(const fs::path& dir) {
    static constexpr const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (const char* month : months)
        std::ofstream(dir / (std::string("NIVEX.") + month)) << "Nothing\r\n";
}

// Without --into the block goes into the personal file that nivex reads,
// and each date shows on its day, its notes on none.
TEST(Sync, IntoThePersonalFileThatTheProgramShows) {
    // Data folder, settings and contacts all lie inside the temporary directory, and HOME is
    // pointed there for the sync, so the run never touches the real user's files.
    const TempDir dir;
    const fs::path data = dir.path() / "dates";
    fs::create_directories(data);
    write_month_files(data);
    // The name is in lower case on purpose. The sync has to find this file and use it, and the
    // check below makes sure that no second one called NIVEX.OWN appears beside it.
    dir.write("dates/nivex.own", "Mine\r\nR0412     Renew the car insurance.\r\n");
    // The sync gets no --into, so this file under HOME is what leads it to the data folder.
    dir.write("home/.config/nivex/data-dir", data.string() + "\n");
    contacts_folder(dir);
    const Outcome synced =
        run_program(NIVEX_IMPORT_BINARY, {.fake_time = "",
                                          .words = {"--sync", "book"},
                                          .cwd = dir.path(),
                                          .env = {{"HOME", (dir.path() / "home").string()}},
                                          .input = ""});
    EXPECT_EQ(synced.status, 0) << synced.err;
    EXPECT_FALSE(fs::exists(data / "NIVEX.OWN"));
    const std::string own = read_file(data / "nivex.own");
    EXPECT_NE(own.find("B03051990 Ann Able\r\n"), std::string::npos) << own;
    struct Day {
        const char* time;
        const char* shown; // empty: "Nothing has ever happened today..."
    };
    // Covers a birthday with a year, one without, the yearly event and the user's own line outside
    // the block. The last day, one after Ann's birthday, has no line at all and must show nothing.
    const Day days[] = {
        {"2026-03-05 08:00:00", "Happy Birthday to...\r\n   In 1990 Ann Able\r\n"},
        {"2026-04-01 08:00:00", "Happy Birthday to...\r\n   Ben Baker\r\n"},
        {"2026-07-04 08:00:00", "And remember...\r\n   Fireworks\r\n"},
        {"2026-04-12 08:00:00", "And remember...\r\n   Renew the car insurance.\r\n"},
        {"2026-03-06 08:00:00", ""},
    };
    // Each day is a separate run of the program under a set time, so no result depends on today's
    // date.
    for (const Day& day : days) {
        SCOPED_TRACE(day.time);
        const Outcome run = run_nivex({day.time, {"N"}, data, {}, ""});
        EXPECT_EQ(run.status, 0);
        if (day.shown[0])
            EXPECT_NE(run.out.find(std::string("\n") + day.shown), std::string::npos) << run.out;
        else
            EXPECT_NE(run.out.find("Nothing has ever happened today..."), std::string::npos)
                << run.out;
        EXPECT_EQ(run.out.find("synced"), std::string::npos) << run.out;
    }
}

// A day's lines count with the month file beside the personal file, as a
// run reads them: 90 synced birthdays beside 10 of the month are taken, 91
// keep the block as it was.
TEST(Sync, CountsTheMonthFileBesideThePersonalFile) {
    // 90 and the 10 lines of the month make exactly 100, which is still allowed; 91 make 101, and
    // the whole source is then refused rather than cut short.
    for (const int contacts : {90, 91}) {
        SCOPED_TRACE(contacts);
        const TempDir dir;
        write_month_files(dir.path());
        std::string june = "NIVEX events and birthdays for June\r\n";
        // Events of another kind and with a year, on the day of the cards. They count towards the
        // same 100, since the limit is on the day and not on the kind of line.
        for (int i = 0; i < 10; ++i) june.append("S06151900 Something on the day\r\n");
        // Must come after write_month_files, which would otherwise replace these lines with its
        // placeholder.
        dir.write("NIVEX.JUN", june);
        dir.write("NIVEX.OWN", mine);
        for (int i = 0; i < contacts; ++i) {
            const std::string n = std::to_string(i);
            dir.write(std::string("book/").append(n).append(".vcf"),
                      card(std::string("P").append(n), "--0615"));
        }
        const Outcome outcome = run_import({"--sync", "--into", "NIVEX.OWN", "book"}, dir.path());
        EXPECT_EQ(outcome.status, contacts == 90 ? 0 : 1) << outcome.err;
        const std::string own = read_file(dir.path() / "NIVEX.OWN");
        // Checks both ways at once: with 91 the file must be unchanged, with 90 it must have
        // changed. The message is cut to 200 characters, as the file holds some 90 lines.
        EXPECT_EQ(own == mine, contacts == 91) << own.substr(0, 200);
        // The program must get through the day in both cases: with 90 contacts it reads 100 lines,
        // and with 91 the untouched file leaves only the 10 of the month.
        const Outcome run = run_nivex({"2026-06-15 08:00:00", {"N"}, dir.path(), {}, ""});
        EXPECT_EQ(run.out.find("NIV003"), std::string::npos) << run.out;
    }
}

// The target is written as --into writes it: through a link, to the link's
// target; a read-only file and one that another run is writing are left
// as they are.
TEST(Sync, WritesTheTargetAsIntoDoes) {
    const TempDir dir;
    dir.write("a.vcf", card("Ann Able", "--0305"));
    dir.write("real/OWN", mine);
    // A relative link target is resolved from the folder of the link, so this points to real/OWN
    // whatever the working directory is.
    fs::create_symlink("real/OWN", dir.path() / "OWN");
    const Outcome linked = run_import({"--sync", "--into", "OWN", "a.vcf"}, dir.path());
    EXPECT_EQ(linked.status, 0) << linked.err;
    // A writer that renames its new file over the name it was given would turn the link into a
    // plain file, so the link itself is checked before the contents.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "OWN"));
    const std::string name = fs::canonical(dir.path()).string() + "/a.vcf";
    EXPECT_EQ(read_file(dir.path() / "real/OWN"), mine + block(name, "B0305     Ann Able\r\n"));

    // A new source, so that the following runs do have something to write. With a.vcf nothing
    // would change, and the refusals might never be reached.
    dir.write("b.vcf", card("Ben Baker", "--0401"));
    fs::permissions(dir.path() / "real/OWN", fs::perms(0444));
    // Serves both refusals below, since neither may write.
    const std::string before = read_file(dir.path() / "real/OWN");
    const Outcome read_only = run_import({"--sync", "--into", "OWN", "b.vcf"}, dir.path());
    EXPECT_EQ(read_only.err, "nivex-import: OWN: is read-only (mode 0444); nothing written\n");
    EXPECT_EQ(read_only.status, 1);
    EXPECT_EQ(read_file(dir.path() / "real/OWN"), before);

    // Made writable again, so that the lock is the only reason left for the next run to fail.
    fs::permissions(dir.path() / "real/OWN", fs::perms(0644));
    // The lock file lies beside the link's target, not beside the link, so runs that reach the
    // file by different names meet at one lock. The handle keeps the descriptor open, and with it
    // the lock, to the end of the test.
    const platform::FileHandle lock{
        ::open((dir.path() / "real" / lock_file_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    // Fatal, because without the lock the run below would simply write, and its failure would
    // point to the wrong cause.
    ASSERT_TRUE(lock);
    ASSERT_EQ(::flock(lock.fd(), LOCK_EX), 0);
    // The tool opens the lock file for itself, so its lock conflicts with the one held here. It
    // must give up at once; if it waited, this call would not return.
    const Outcome locked = run_import({"--sync", "--into", "OWN", "b.vcf"}, dir.path());
    EXPECT_EQ(locked.err, "nivex-import: OWN: another run is writing it; nothing written\n");
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(read_file(dir.path() / "real/OWN"), before);
}

// With -v the skipped cards and dates are named, file and line, as an
// import names them.
TEST(Sync, VerboseNamesWhatItSkips) {
    const TempDir dir;
    dir.write("book/ann.vcf", card("Ann Able", "--0305"));
    // The card begins on the first line of its file, hence ":1:" in the message; its name follows
    // at the end, so that the user can find it.
    dir.write("book/nodate.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carl\r\nEND:VCARD\r\n");
    const std::string here = fs::canonical(dir.path()).string();
    const Outcome outcome = run_import({"-v", "--sync", "--into", "OWN", "book"}, dir.path());
    // A card without a date is no failure as long as the folder gives at least one line. When it
    // gives none, the status is 1, as in the table above.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, here +
                               "/book/nodate.vcf:1: skipped: card without a date: Carl\n"
                               "nivex-import: " +
                               here +
                               "/book: 1 line added, 0 removed, 0 kept\n"
                               "nivex-import: " +
                               here +
                               "/book: skipped:\n"
                               "        1  card without a date\n");
}

} // namespace
} // namespace nivex::testing
