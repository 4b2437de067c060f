// nivex-import on contacts (vCard) and calendar (iCalendar) exports, and
// --into, which adds their lines to one event file such as NIVEX.OWN.
#include "calendar/date_context.hpp"
#include "events/scan.hpp"
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// Runs the import tool on contact, calendar and calendar(1) files and compares its exit status,
// its messages and the bytes it writes with the text expected. Inputs come from fixture files or
// are written in the test, the tool runs on a temporary directory, and the result is read back
// from there. Some tests go further and hand the written file to the checker and to the main
// program, so the lines must also be accepted and shown on the right days. State lives in those
// directories and is not shared between tests, so they can run in any order.
const fs::path fixtures = NIVEX_TOOL_FIXTURES;

std::string fixture(const std::string& name) {
    return read_file(fixtures / name);
}

struct FixtureCase {
    const char* file;
    std::vector<std::string> options;
    std::string lines; // after the new file's title
    std::string err;
};

// A line has ten fixed columns before its text: a kind letter, month and day, four columns that
// depend on the kind, and one flag. In B01071952 the four hold a birth year, in R07280803 the last
// day of a range from July 28 to August 3, and elsewhere they are blank. Month 00 stands for every
// month, as in R0016. A C in the tenth column marks text that goes on from the line above. The
// expected lines are in order of date, whatever their kind.
TEST(ImportFormats, EachExportIntoANewFile) {
    // The messages count lines, not entries: phone-3.0.vcf gives six entries but seven lines,
    // because the long text for 0921 needs a continuation line. An expected text that gains or
    // loses such a line therefore needs its count changed too.
    const FixtureCase cases[] = {
        {"phone-3.0.vcf",
         {},
         "B01071952 Hiroshi Tanaka\r\n"
         "B03141988 Chidinma Okafor\r\n"
         "R0529     Anniversary of Rosa Quintero, 1999\r\n"
         "R0618     Anniversary of Per Lindqvist, 2011\r\n"
         "B0902     Per Lindqvist\r\n"
         "B09211975 Dr. Anne-Sophie Moreau, cardiologist at the H\xC3\xB4pital Saint-Louis, "
         "who\r\n"
         "B0921    Casked to be called on her birthday\r\n",
         "nivex-import: OWN: 7 lines added, 0 already there\n"
         "nivex-import: skipped:\n"
         "        1  card without a date\n"},
        {"phone-2.1.vcf",
         {},
         "B02281990 Zofia \xC5\x81\xC3\xB3"
         "dzka z Krakowa, kt\xC3\xB3ra zawsze przynosi sernik "
         "na wszystkie\r\n"
         "B0228    Curodziny\r\n"
         "B0815     Ga\xC3\xABl Fran\xC3\xA7ois\r\n"
         "B12241972 J\xC3\xBCrgen M\xC3\xBCller\r\n",
         "nivex-import: OWN: 4 lines added, 0 already there\n"
         "nivex-import: skipped:\n"
         "        1  card without a date\n"},
        {"card-4.0.vcf",
         {},
         "B0229     Leap Day Lee\r\n"
         "B0412     Amara Nwosu\r\n"
         "R0612     Anniversary of Amara Nwosu, 2010\r\n",
         "nivex-import: OWN: 3 lines added, 0 already there\n"
         "nivex-import: skipped:\n"
         "        1  card date given as text (VALUE=text)\n"},
        {"birthdays.ics",
         {"--kind", "B"},
         "B0229     Leap Day Lee\r\n"
         "B0314     Chidinma, Ngozi and Emeka Okafor: the triplets' birthday (cake from the\r\n"
         "B0314    Cbakery on Elm Street, order a week ahead)\r\n"
         "B1021     Grandma Ilse\r\n",
         "nivex-import: OWN: 4 lines added, 0 already there\n"},
        // A range is one stretch of the year, so one across the new year is cut in two.
        {"holidays.ics",
         {},
         "R01010101 Office closed between the years\r\n"
         "R07280803 Lake house with the Hendersons\r\n"
         "R12241231 Office closed between the years\r\n",
         "nivex-import: OWN: 3 lines added, 0 already there\n"},
        // 23:30 in New York is already the 16th where the tests run, in UTC.
        {"monthly.ics",
         {},
         "R0016     Pay the rent online before midnight\r\n",
         "nivex-import: OWN: 1 line added, 0 already there\n"},
        // Every Tuesday: a range over every day of every month, flag 3.
        {"weekly.ics",
         {"-v"},
         "R000100313Choir practice\r\n",
         "nivex-import: OWN: 1 line added, 0 already there\n"},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        expect_import_into_new(c.file, fixture(c.file), c.options, c.lines, c.err);
    }
}

// Here the endings mislead: a card is named .txt, a calendar .vcf and a calendar(1) file .ics. The
// calendar also starts with a UTF-8 byte order mark and an empty line, so its BEGIN is not at the
// first byte. All three go into one file in a single run, and their lines are mixed by date rather
// than kept in the order of the arguments. Without --kind, the calendar(1) entry becomes an S line
// and the monthly event an R line.
TEST(ImportFormats, TheContentDecidesNotTheName) {
    const TempDir dir;
    dir.write("contacts.txt", fixture("card-4.0.vcf"));
    dir.write("calendar.vcf", "\xEF\xBB\xBF\r\n" + fixture("monthly.ics"));
    dir.write("dates.ics", "04/12\tA calendar(1) file, whatever its name\n");
    const Outcome outcome =
        run_import({"--into", "OWN", "contacts.txt", "calendar.vcf", "dates.ics"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(dir.path() / "OWN"),
              std::string(imported_title) + "R0016     Pay the rent online before midnight\r\n"
                                            "B0229     Leap Day Lee\r\n"
                                            "B0412     Amara Nwosu\r\n"
                                            "S0412     A calendar(1) file, whatever its name\r\n"
                                            "R0612     Anniversary of Amara Nwosu, 2010\r\n");
}

// The two arguments differ as strings but lead to the same file, so comparing them as typed would
// not find the repeat. With --out the lines go to a file for each month, and only the one for
// April is looked at here.
TEST(ImportFormats, AFileNamedTwiceIsReadOnce) {
    const TempDir dir;
    dir.write("card.vcf", fixture("card-4.0.vcf"));
    const Outcome outcome = run_import({"--out", ".", "card.vcf", "./card.vcf"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(dir.path() / "NIVEX.APR"),
              "NIVEX events for April, imported from calendar files\r\n"
              "B0412     Amara Nwosu\r\n");
}

// The four columns after the date hold the end of a range on an R line, as in R07280803. A year
// moved there would read as an end in month 20 on day 19, so 2019 stays in the text and the
// columns stay blank. --kind R replaces the S that a calendar(1) entry gets otherwise.
TEST(ImportFormats, AReminderKeepsItsYearInTheText) {
    const TempDir dir;
    dir.write("dates.cal", "03/01\tPaid off the house, 2019\n");
    const Outcome outcome = run_import({"--kind", "R", "--into", "OWN", "dates.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(dir.path() / "OWN"),
              std::string(imported_title) + "R0301     Paid off the house, 2019\r\n");
}

// The report after the banner and the greeting line.
std::string report_of(const Outcome& run) {
    // The inner search finds the greeting and the outer one the end of its line, and the 2 steps
    // over the CR LF. If there is no greeting, the inner npos makes the outer search fail too, and
    // the whole output is returned, so a failed comparison shows everything the program printed.
    const std::size_t greeting = run.out.find("\r\n", run.out.find("\nGood "));
    return greeting == std::string::npos ? run.out : run.out.substr(greeting + 2);
}

// The single line in each file is its title, which is no record, so these files add nothing to a
// report and what is shown comes from NIVEX.OWN. The months count from 1, as the table of
// abbreviations is indexed here.
void write_empty_month_files(const TempDir& dir) {
    for (int month = 1; month <= 12; ++month)
        dir.write("NIVEX." + std::string(month_abbreviations[month]), "Nothing this month\r\n");
}

TEST(Into, RoundTripKeepsTheFileAndAddsNothingTwice) {
    const TempDir dir;
    write_empty_month_files(dir);
    for (const char* name : {"phone-3.0.vcf", "holidays.ics", "monthly.ics"})
        dir.write(name, fixture(name));
    // The user's own file, with line feeds alone and a line the contacts hold too.
    const std::string own = "My own dates\n"
                            "B0314     Chidinma Okafor\n"
                            "R0101     Write the new year right\n"
                            "R1231    7A Saturday New Year's Eve\n";
    // The record for 0314 has no year, while the card gives 1988. It still counts as already
    // there, and the user's line stays as it was.
    dir.write("NIVEX.OWN", own);
    ::chmod((dir.path() / "NIVEX.OWN").c_str(), 0604);
    // Both runs use these same arguments, so the second differs from the first only in what
    // NIVEX.OWN already holds.
    const std::vector<std::string> args{"--into", "NIVEX.OWN", "phone-3.0.vcf", "holidays.ics",
                                        "monthly.ics"};
    const Outcome first = run_import(args, dir.path());
    // The three inputs give 7, 3 and 1 lines, 11 in all; one of them is the birthday already in
    // the file, which leaves 10 to add.
    EXPECT_EQ(first.err, "nivex-import: NIVEX.OWN: 10 lines added, 1 already there\n"
                         "nivex-import: skipped:\n"
                         "        1  card without a date\n");
    EXPECT_EQ(first.status, 0);
    // The old text stays in front, byte for byte, and the new lines follow in order of date among
    // themselves. They are not sorted into the old ones, and they end in a line feed alone because
    // the file does.
    const std::string merged = own + "R0016     Pay the rent online before midnight\n"
                                     "R01010101 Office closed between the years\n"
                                     "B01071952 Hiroshi Tanaka\n"
                                     "R0529     Anniversary of Rosa Quintero, 1999\n"
                                     "R0618     Anniversary of Per Lindqvist, 2011\n"
                                     "R07280803 Lake house with the Hendersons\n"
                                     "B0902     Per Lindqvist\n"
                                     "B09211975 Dr. Anne-Sophie Moreau, cardiologist at the "
                                     "H\xC3\xB4pital Saint-Louis, who\n"
                                     "B0921    Casked to be called on her birthday\n"
                                     "R12241231 Office closed between the years\n";
    EXPECT_EQ(read_file(dir.path() / "NIVEX.OWN"), merged);
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "NIVEX.OWN").c_str(), &info), 0);
    // The mask drops the file type from st_mode and leaves the permission bits. 0604 is not what a
    // usual umask gives a new file (022 gives 0644), so a rewrite that lost the mode would be
    // noticed.
    EXPECT_EQ(info.st_mode & 07777, 0604u);

    // Taken after the first run, so the second must leave the whole directory unchanged, with no
    // extra file left behind. All 11 lines are now found: the 10 just added and the one from
    // before.
    const auto before = directory_contents(dir.path());
    const Outcome again = run_import(args, dir.path());
    EXPECT_EQ(again.err, "nivex-import: NIVEX.OWN: 0 lines added, 11 already there\n"
                         "nivex-import: skipped:\n"
                         "        1  card without a date\n");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(directory_contents(dir.path()), before);

    const Outcome checked = run_check({"NIVEX.OWN"}, dir.path());
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.status, 0);

    struct Day {
        const char* time;
        std::string report;
    };
    // The days test one feature each. September 21 joins a continuation line to its text, and
    // August 2 lies inside a range, not at its ends. December 31 and January 1 are the two halves
    // of the range cut at the new year. The user's line with flag 7 is for a Saturday, and
    // December 31, 2026 is a Thursday, so it must not appear. On January 1 the user's line comes
    // before the imported one, as in the file. May 16 shows a line of month 00.
    const Day days[] = {
        {"2026-09-21 09:00:00",
         "\nHappy Birthday to...\r\n"
         "   In 1975 Dr. Anne-Sophie Moreau, cardiologist at the H\xC3\xB4pital Saint-Louis, who\n"
         "           asked to be called on her birthday\n"
         "\r\n"},
        {"2026-03-14 09:00:00", "\nHappy Birthday to...\r\n   Chidinma Okafor\n\r\n"},
        {"2026-08-02 09:00:00", "\nAnd remember...\r\n   Lake house with the Hendersons\n\r\n"},
        {"2026-12-31 09:00:00", "\nAnd remember...\r\n   Office closed between the years\n\r\n"},
        {"2027-01-01 09:00:00", "\nAnd remember...\r\n   Write the new year right\n"
                                "   Office closed between the years\n\r\n"},
        {"2026-05-16 09:00:00",
         "\nAnd remember...\r\n   Pay the rent online before midnight\n\r\n"},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.time);
        const Outcome run = run_nivex({day.time, {"N"}, dir.path(), {}, ""});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(report_of(run), day.report);
    }
}

// How the new lines meet a file's own: its line ends, a last line without
// its line feed, an empty file.
TEST(Into, NewLinesFollowTheFile) {
    struct MergeCase {
        const char* name;
        std::string existing;
        std::string merged;
    };
    const std::string lines = "B0229     Leap Day Lee\r\n"
                              "B0412     Amara Nwosu\r\n"
                              "R0612     Anniversary of Amara Nwosu, 2010\r\n";
    // A last line without its line feed must be closed first, or the first new line would run on
    // from "New year". In a file of only a title, the title's own line end decides the style. An
    // empty file gets the imported title, since its first line would otherwise be taken for the
    // title and that birthday lost.
    const MergeCase cases[] = {
        {"cr_lf", "Mine\r\nR0101     New year\r\n", "Mine\r\nR0101     New year\r\n" + lines},
        {"no_last_line_feed", "Mine\r\nR0101     New year",
         "Mine\r\nR0101     New year\r\n" + lines},
        {"title_only_line_feed", "Mine\n",
         "Mine\nB0229     Leap Day Lee\nB0412     Amara Nwosu\n"
         "R0612     Anniversary of Amara Nwosu, 2010\n"},
        {"empty", "", std::string(imported_title) + lines},
        // The title is no record, so a line like it is still added.
        {"title_like_a_line", "B0412     Amara Nwosu\r\n", "B0412     Amara Nwosu\r\n" + lines},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that lines merged in one are not found already there
        // in the next.
        const TempDir dir;
        dir.write("card.vcf", fixture("card-4.0.vcf"));
        dir.write("OWN", c.existing);
        const Outcome outcome = run_import({"--into", "OWN", "card.vcf"}, dir.path());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(read_file(dir.path() / "OWN"), c.merged);
    }
}

TEST(Into, ThroughALinkTheTargetIsWritten) {
    const TempDir dir;
    dir.write("card.vcf", fixture("card-4.0.vcf"));
    dir.write("data/NIVEX.OWN", "Mine\r\n");
    // The link's target is relative, so it is resolved from the directory that holds the link.
    // Replacing the link itself by a new file would leave the data behind it unchanged, which the
    // checks below rule out.
    fs::create_symlink("data/NIVEX.OWN", dir.path() / "OWN");
    const Outcome outcome = run_import({"--into", "OWN", "card.vcf"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "OWN"));
    EXPECT_EQ(read_file(dir.path() / "data/NIVEX.OWN"),
              "Mine\r\nB0229     Leap Day Lee\r\nB0412     Amara Nwosu\r\n"
              "R0612     Anniversary of Amara Nwosu, 2010\r\n");
    // The directory of the target must hold that one file and nothing else, such as a temporary
    // copy from the writing.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : directory_contents(dir.path() / "data")) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"NIVEX.OWN"});
}

TEST(Into, WrittenLinesStayWithinTheLongestLine) {
    const TempDir dir;
    // Bytes that begin no character, and a name of nothing but stray continuation
    // bytes (past 0x9F, which Latin-1 would show as a control).
    dir.write("wide.cal", "12/24\t" + std::string(40000, '\xFF') + "\n");
    // --1224 is a vCard date without a year, so both overlong texts fall on December 24.
    dir.write("wide.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + std::string(40000, '\xA0') +
                              "\r\nBDAY:--1224\r\nEND:VCARD\r\n");
    const Outcome outcome = run_import({"--into", "OWN", "wide.cal", "wide.vcf"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string own = read_file(dir.path() / "OWN");
    std::size_t lines = 0;
    for (std::size_t at = 0, end; at < own.size(); at = end + 1, ++lines) {
        end = own.find('\n', at);
        // This must stop the test: with end at npos, end + 1 wraps to 0 and the loop would start
        // again from the top without end.
        ASSERT_NE(end, std::string::npos);
        // 77 or 69 columns of one byte each after the ten fixed ones, and the CR.
        EXPECT_LE(end - at, 10u + 77u + 1u) << "line " << lines + 1;
    }
    // Each text cut to a line and five continuation lines, the last ending in "...".
    EXPECT_EQ(lines, 1u + 2 * 6);
    // The last continuation line has 69 columns of text: 66 bytes and three dots. The 2 is its CR
    // LF.
    EXPECT_EQ(own.substr(own.size() - 2 - 69), std::string(66, '\xFF') + "...\r\n");
    EXPECT_EQ(outcome.err, "nivex-import: OWN: 12 lines added, 0 already there\n"
                           "nivex-import: 2 texts shortened to 6 lines, ending in \"...\"\n");
    write_empty_month_files(dir);
    dir.write("NIVEX.OWN", own);
    const Outcome checked = run_check({"NIVEX.OWN"}, dir.path());
    EXPECT_EQ(checked.out.find("read buffer"), std::string::npos) << checked.out;
    // The day before both texts, so the program meets twelve lines of nearly full length and must
    // report nothing from them.
    const Outcome run = run_nivex({"2026-12-23 09:00:00", {"N"}, dir.path(), {}, ""});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(report_of(run), "\nNothing has ever happened today...\r\n");
}

// a.cal is not written, so these errors come from the options alone, before the input matters. The
// form --into= passes an empty name, which is refused like a bad combination, with status 2, and
// neither run leaves a file.
TEST(Into, CommandLine) {
    const TempDir dir;
    const Outcome both = run_import({"--into", "OWN", "--out", ".", "a.cal"}, dir.path());
    EXPECT_EQ(both.err, "nivex-import: --into writes one file; --out and --force are for month "
                        "files\n"
                        "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(both.status, 2);
    const Outcome empty = run_import({"--into=", "a.cal"}, dir.path());
    EXPECT_EQ(empty.err, "nivex-import: --into needs a file name\n"
                         "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(directory_contents(dir.path()).empty());
}

// 12 and 15 lie on either side of the limit: up to 12 the number is a month and gives its first
// day, so 06 becomes 0601, while above 12 it is a day of every month, which is counted as skipped.
// The skipped entry shows that such a day from a calendar(1) file gives no line of month 00,
// unlike a monthly calendar event.
TEST(Import, AMonthNumberAloneIsItsFirstDay) {
    const TempDir dir;
    dir.write("geschichte", "06\tA month number alone, as calendar(1) shows it\n"
                            "12\tThe last month that a number can name\n"
                            "15\tOnly a number above 12 is a day of every month\n");
    const Outcome outcome = run_import({"--into", "OWN", "geschichte"}, dir.path());
    EXPECT_EQ(outcome.err, "nivex-import: OWN: 2 lines added, 0 already there\n"
                           "nivex-import: skipped:\n"
                           "        1  every month\n");
    EXPECT_EQ(read_file(dir.path() / "OWN"),
              std::string(imported_title) +
                  "S0601     A month number alone, as calendar(1) shows it\r\n"
                  "S1201     The last month that a number can name\r\n");
}

} // namespace
} // namespace nivex::testing
