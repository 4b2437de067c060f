// nivex-import on calendar(1) files of its own, checked byte for byte.
#include "calendar/date_context.hpp"
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// Builds the heading line that each expected month file starts with; a month without entries holds
// this line and nothing more. The array is indexed from 1, so January is month_names[1]. `what`
// follows the kind of entry: the tests here see "events" with S lines and "birthdays" with B
// lines.
std::string title(int month, const char* what = "events") {
    return "NIVEX " + std::string(what) + " for " + std::string(month_names[month]) +
           ", imported from calendar files\r\n";
}

std::string month_file(const fs::path& dir, int month) {
    return read_file(dir / ("NIVEX." + std::string(month_abbreviations[month])));
}

// The summary of a run that wrote into `dir`, with these entries and lines a month.
std::string written(const std::string& dir, const std::array<std::pair<int, int>, 13>& counts) {
    // The heading and the rows share their widths: two blanks and seven columns for each number. A
    // change to one needs the same change to the other, since the tests compare the summary byte
    // for byte.
    std::string summary = "nivex-import: month files written:\n  entries    lines  file\n";
    // Element 0 of `counts` is a filler, so that the index is the month number. A month that the
    // caller leaves out is zero and still gets its row, because the importer lists all twelve
    // files.
    for (int month = 1; month <= 12; ++month) {
        // Besides the directory a row takes 31 characters: 20 up to the path, 7 for "/NIVEX.", 3
        // for the month and the line feed. With the final null that leaves room for a directory of
        // 48 characters; snprintf would cut a longer one short.
        char row[80];
        // Only the pointer of the abbreviation is passed, so %s depends on a null standing right
        // after its letters.
        std::snprintf(row, sizeof row, "  %7d  %7d  %s/NIVEX.%s\n", counts[month].first,
                      counts[month].second, dir.c_str(), month_abbreviations[month].data());
        summary += row;
    }
    return summary;
}

// An expected line is the kind, month and day, four columns for a year, one blank and the text;
// without a year that makes five blanks after the date. Two bare numbers are read month first: 1/6
// is January 6, and June is checked to stay empty. Only when the first number can't be a month, as
// in 25/01, is it taken for the day.
TEST(Import, FixedDateFormsGoToTheirMonthInDateOrder) {
    const TempDir dir;
    dir.write("forms.cal", "01/12\tNumeric with zeros\n"
                           "1/6\tNumeric without zeros\n"
                           "Jan 7\tShort month name\n"
                           "January 8\tFull month name\n"
                           "9 Jan\tDay first\n"
                           "Jan. 10\tAbbreviation with a full stop\n"
                           "jan/11\tName, slash and day\n"
                           "SEPT 3\tA longer abbreviation in capitals\n"
                           "25/01\tDay first, since 25 is no month\n"
                           "Feb\tA month alone stands for its first day\n"
                           "1/6\tA second entry on the sixth keeps its place\n");
    const Outcome outcome = run_import({"forms.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The input is out of date order on purpose. Sorting goes by date alone and is stable: both
    // entries of 1/6 come out in the order they were read, though nine other lines stand between
    // them in the input.
    EXPECT_EQ(month_file(dir.path(), 1),
              title(1) + "S0106     Numeric without zeros\r\n"
                         "S0106     A second entry on the sixth keeps its place\r\n"
                         "S0107     Short month name\r\n"
                         "S0108     Full month name\r\n"
                         "S0109     Day first\r\n"
                         "S0110     Abbreviation with a full stop\r\n"
                         "S0111     Name, slash and day\r\n"
                         "S0112     Numeric with zeros\r\n"
                         "S0125     Day first, since 25 is no month\r\n");
    EXPECT_EQ(month_file(dir.path(), 2),
              title(2) + "S0201     A month alone stands for its first day\r\n");
    EXPECT_EQ(month_file(dir.path(), 9),
              title(9) + "S0903     A longer abbreviation in capitals\r\n");
    // Months without an entry are written too, with their heading alone.
    for (int month : {3, 4, 5, 6, 7, 8, 10, 11, 12})
        EXPECT_EQ(month_file(dir.path(), month), title(month));
    // The filler comes first, then January with its nine entries, February with one, and September
    // at index 9 with one. The rest of the array is zero. Without --out the files go to the
    // current directory, so the paths begin with "./".
    EXPECT_EQ(outcome.err, written(".", {{{}, {9, 9}, {1, 1}, {}, {}, {}, {}, {}, {}, {1, 1}}}));
}

// A year moves to the year columns only from the very end of the text, after a comma, and with
// four digits; a question mark after it is dropped with it. Inside the text, with five digits or
// without the comma it stays where it is. Entries of one day are not sorted by year: 1959 stays
// before 1757.
TEST(Import, TrailingYearsContinuationsAndBlanks) {
    const TempDir dir;
    dir.write("years.cal", "03/01\tThe first entry, 1959\n"
                           "03/01\tAn uncertain year, 1757?\n"
                           "03/02\tA year inside, 1797, stays in the text\n"
                           "03/03\tA number too long, 12345\n"
                           "03/04\tNo comma 1960\n"
                           "03/05\tA head line\n"
                           "\tthat goes on\n"
                           "\n"
                           "\t\tand on, 1901\r\n"
                           "03/06 \tTabs\t\tinside   and blanks    squeezed  \n"
                           "03/07\tAn entry\n"
                           "A line without a tab between\n"
                           "\tgoes on after it\n");
    // The kind is given in lower case and still yields B lines. March 5 shows that continuations
    // are joined with single blanks before the year is looked for, since its ", 1901" stands on
    // the last continuation line, ahead of a carriage return. Neither the empty line there nor the
    // line without a tab after March 7 ends an entry: the continuation that follows still belongs
    // to it.
    const Outcome outcome = run_import({"--kind", "b", "years.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(month_file(dir.path(), 3), title(3, "birthdays") +
                                             "B03011959 The first entry\r\n"
                                             "B03011757 An uncertain year\r\n"
                                             "B0302     A year inside, 1797, stays in the text\r\n"
                                             "B0303     A number too long, 12345\r\n"
                                             "B0304     No comma 1960\r\n"
                                             "B03051901 A head line that goes on and on\r\n"
                                             "B0306     Tabs inside and blanks squeezed\r\n"
                                             "B0307     An entry goes on after it\r\n");
}

TEST(Import, MovingDatesAndOtherLinesAreSkippedAndCounted) {
    const TempDir dir;
    dir.write("skips.cal", "\tA continuation with no entry before it\n"
                           "LANG=C\n"
                           "Easter=Ostern\n"
                           "Easter\tEaster Sunday\n"
                           "\tits continuation goes with it\n"
                           "Easter-2\tGood Friday\n"
                           "Ostern+1\tEaster Monday by another name\n"
                           "Paskha\tOrthodox Easter\n"
                           "May Sun+2\tSecond Sunday in May\n"
                           "04/SunLast\tLast Sunday in April\n"
                           "10/LastSun\tLast Sunday in October\n"
                           "Thursday\tEvery Thursday\n"
                           "* 15\tThe 15th of every month\n"
                           "15 *\tThe 15th again\n"
                           "03/20*\tAn equinox\n"
                           "02/30\tNo such day\n"
                           "mei/01\tA month name in another language\n"
                           "A line without a tab\n"
                           "12/31\tThe one entry kept\n");
    // Twelve empty pairs, the filler and January to November, put the one entry at index 12,
    // December. The skip counts follow the table of written files and add up to 17.
    const std::string summary =
        written(".", {{{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {1, 1}}}) +
        "nivex-import: skipped:\n"
        "        4  date relative to Easter\n"
        "        4  weekday-relative date\n"
        "        2  every month\n"
        "        1  date marked as moving (*)\n"
        "        1  no such date\n"
        "        1  date not understood\n"
        "        1  line without a tab\n"
        "        2  setting line (LANG= and the like)\n"
        "        1  continuation without an entry\n";
    // Skipped lines are no error: the entries that can be used are written and the status stays 0.
    const Outcome quiet = run_import({"skips.cal"}, dir.path());
    EXPECT_EQ(quiet.err, summary);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(month_file(dir.path(), 12), title(12) + "S1231     The one entry kept\r\n");
    // The asterisk in 03/20* rules the line out even though its month and day could be read, so
    // nothing of it may reach March.
    EXPECT_EQ(month_file(dir.path(), 3), title(3));
    // The tab between date and text is shown, as every control byte is.
    const Outcome verbose = run_import({"--force", "-v", "skips.cal"}, dir.path());
    // The first run has already written the month files into this directory, so the second one
    // gets through only with --force. With -v each skipped line is named as it is met, with file
    // and line number, and the same summary follows unchanged.
    EXPECT_EQ(verbose.err,
              "skips.cal:1: skipped: continuation without an entry: \\tA continuation with no "
              "entry before it\n"
              "skips.cal:2: skipped: setting line (LANG= and the like): LANG=C\n"
              "skips.cal:3: skipped: setting line (LANG= and the like): Easter=Ostern\n"
              "skips.cal:4: skipped: date relative to Easter: Easter\\tEaster Sunday\n"
              "skips.cal:6: skipped: date relative to Easter: Easter-2\\tGood Friday\n"
              "skips.cal:7: skipped: date relative to Easter: Ostern+1\\tEaster Monday by another "
              "name\n"
              "skips.cal:8: skipped: date relative to Easter: Paskha\\tOrthodox Easter\n"
              "skips.cal:9: skipped: weekday-relative date: May Sun+2\\tSecond Sunday in May\n"
              "skips.cal:10: skipped: weekday-relative date: 04/SunLast\\tLast Sunday in April\n"
              "skips.cal:11: skipped: weekday-relative date: 10/LastSun\\tLast Sunday in October\n"
              "skips.cal:12: skipped: weekday-relative date: Thursday\\tEvery Thursday\n"
              "skips.cal:13: skipped: every month: * 15\\tThe 15th of every month\n"
              "skips.cal:14: skipped: every month: 15 *\\tThe 15th again\n"
              "skips.cal:15: skipped: date marked as moving (*): 03/20*\\tAn equinox\n"
              "skips.cal:16: skipped: no such date: 02/30\\tNo such day\n"
              "skips.cal:17: skipped: date not understood: mei/01\\tA month name in another "
              "language\n"
              "skips.cal:18: skipped: line without a tab: A line without a tab\n" +
                  summary);
}

// Two slashes after a blank begin a comment, and the blank before them goes too; the two slashes
// inside a web address do not. Taking out a comment in the middle of a text leaves one blank, not
// two. The include guard lines yield no entry.
TEST(Import, CommentsAndDirectivesLeaveTheTextAlone) {
    const TempDir dir;
    dir.write("comments.cal", "/* A comment\n"
                              "   over two lines */\n"
                              "#ifndef _comments_\n"
                              "#define _comments_\n"
                              "// a comment line\n"
                              "06/01\tText before a comment // the comment\n"
                              "06/02\tSee http://example.org/x\n"
                              "06/03\tA /* short */ comment inside\n"
                              "#endif /* !_comments_ */\n");
    const Outcome outcome = run_import({"comments.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(month_file(dir.path(), 6), title(6) + "S0601     Text before a comment\r\n"
                                                    "S0602     See http://example.org/x\r\n"
                                                    "S0603     A comment inside\r\n");
}

void write_included_files(const TempDir& dir) {
    dir.write("main.cal", "/* The main file,\n"
                          "   with includes. */\n"
                          "#include <shared.cal>\n"
                          "#include \"shared.cal\"\n"
                          "#include <lib.cal>\n"
                          "05/01\tFrom the main file\n");
    // This closes a circle: main.cal includes shared.cal, which includes main.cal again. It ends
    // only because a file already begun is not read a second time.
    dir.write("shared.cal", "#include \"main.cal\"\n05/01\tFrom the shared file\n");
    dir.write("lib/lib.cal", "05/01\tFrom the library\n");
}

// All three entries fall on May 1, so their order shows the order of reading: the included files
// at the place of their #include, and the main file's own entry last because it stands below them.
// Reading a file twice would repeat its line.
TEST(Import, IncludesAreReadWhereTheyStandAndOnce) {
    const TempDir dir;
    write_included_files(dir);
    const Outcome outcome = run_import({"-I", "lib", "main.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(month_file(dir.path(), 5), title(5) + "S0501     From the shared file\r\n"
                                                    "S0501     From the library\r\n"
                                                    "S0501     From the main file\r\n");
}

// An error in the input stops the whole run: open.cal and bad-include.cal both hold a good entry
// for July 1 that must not be written either.
TEST(Import, ErrorsNameFileAndLineAndNothingIsWritten) {
    struct ErrorCase {
        std::vector<std::string> args;
        std::string err;
    };
    // The case with missing.cal shows that reading goes on after an error, so that one run reports
    // the faults of all the files named. An unclosed comment is reported at the line where it
    // begins, not at the end of the file. The last two cases pass "-I lib" so that main.cal reads
    // without error and the run gets as far as its output directory.
    const ErrorCase cases[] = {
        {{"main.cal"},
         "main.cal:5: error: cannot find the included file \"lib.cal\"\n"
         "nivex-import: nothing written\n"},
        {{"open.cal"},
         "open.cal:2: error: the comment that begins here is never closed\n"
         "nivex-import: nothing written\n"},
        {{"bad-include.cal"},
         "bad-include.cal:1: error: #include wants <file> or \"file\"\n"
         "nivex-import: nothing written\n"},
        {{"main.cal", "missing.cal"},
         "main.cal:5: error: cannot find the included file \"lib.cal\"\n"
         "missing.cal: error: cannot be read: No such file or directory\n"
         "nivex-import: nothing written\n"},
        {{"moving.cal"},
         "nivex-import: no entry with a fixed date found; nothing written\n"
         "nivex-import: skipped:\n"
         "        1  date relative to Easter\n"},
        {{"-I", "lib", "--out", "open.cal", "main.cal"},
         "nivex-import: open.cal is no directory\n"},
        {{"-I", "lib", "--out", "open.cal/deeper", "main.cal"},
         "nivex-import: cannot create open.cal/deeper: Not a directory\n"},
    };
    // A directory of its own for each case keeps one run from affecting the next. All the files
    // are there each time, but only those the arguments lead to are read.
    for (const ErrorCase& c : cases) {
        const TempDir dir;
        write_included_files(dir);
        dir.write("open.cal", "07/01\tkept\n/* never\nclosed\n");
        dir.write("bad-include.cal", "#include calendar.all\n07/01\tkept\n");
        dir.write("moving.cal", "Easter\tEaster Sunday\n");
        // Taken after the last input is written, so that the comparison at the end covers names
        // and bytes: no month file added and no input changed.
        const auto before = directory_contents(dir.path());
        const Outcome outcome = run_import(c.args, dir.path());
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(directory_contents(dir.path()), before);
    }
}

// A month file counts as existing whatever the case of its name, and whether or not the calendar
// has entries for that month: a.cal has nothing for April, yet nivex.apr is enough to refuse the
// run. The files are named in the order of the months.
TEST(Import, ExistingMonthFilesAreReplacedOnlyWithForce) {
    const TempDir dir;
    dir.write("a.cal", "03/15\tThe Ides of March\n");
    dir.write("out/NIVEX.MAR", "mine\r\n");
    dir.write("out/nivex.apr", "mine too\r\n");
    const auto before = directory_contents(dir.path() / "out");
    const Outcome refused = run_import({"--out", "out", "a.cal"}, dir.path());
    EXPECT_EQ(refused.err, "nivex-import: out/NIVEX.MAR exists\n"
                           "nivex-import: out/nivex.apr exists\n"
                           "nivex-import: nothing written; --force replaces the month files that "
                           "exist\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(directory_contents(dir.path() / "out"), before);

    // The value is joined to the option with "=" here and given as a separate word above; both
    // forms are accepted.
    const Outcome forced = run_import({"--out=out", "--force", "a.cal"}, dir.path());
    EXPECT_EQ(forced.status, 0) << forced.err;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : directory_contents(dir.path() / "out")) names.push_back(name);
    // The lower-case file is replaced under its own name, and nothing else is left.
    EXPECT_EQ(names,
              (std::vector<std::string>{"NIVEX.AUG", "NIVEX.DEC", "NIVEX.FEB", "NIVEX.JAN",
                                        "NIVEX.JUL", "NIVEX.JUN", "NIVEX.MAR", "NIVEX.MAY",
                                        "NIVEX.NOV", "NIVEX.OCT", "NIVEX.SEP", "nivex.apr"}));
    EXPECT_EQ(read_file(dir.path() / "out/NIVEX.MAR"),
              title(3) + "S0315     The Ides of March\r\n");
    // --force replaces a month without entries as well: the old text of April is gone and only the
    // heading is left.
    EXPECT_EQ(read_file(dir.path() / "out/nivex.apr"), title(4));
    // Checked on its own, as written() puts only upper-case names in its rows, while the importer
    // reports the name the file really has.
    EXPECT_NE(forced.err.find("        0        0  out/nivex.apr\n"), std::string::npos)
        << forced.err;
}

// As the README's example has it: --out ~/history before there is one. The
// directory and those above it are made with the umask's mode.
TEST(Import, OutMakesTheDirectoryAndItsParents) {
    const TempDir dir;
    dir.write("a.cal", "03/15\tThe Ides of March\n");
    // The importer inherits the mask of this process, hence setting it here. It holds for the
    // whole process, so it is put back straight after the run, before any check can end the test.
    const mode_t umask_before = ::umask(027);
    const Outcome outcome = run_import({"--out", "home/history/ancient", "a.cal"}, dir.path());
    ::umask(umask_before);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("nivex-import: month files written:\n")) << outcome.err;
    EXPECT_EQ(read_file(dir.path() / "home/history/ancient/NIVEX.MAR"),
              title(3) + "S0315     The Ides of March\r\n");
    for (const char* made : {"home", "home/history", "home/history/ancient"}) {
        struct stat info {};
        ASSERT_EQ(::stat((dir.path() / made).c_str(), &info), 0) << made;
        // A new directory asks for 0777, and the mask 027 takes away the group's write bit and all
        // bits of the others: 0750. Masking with 07777 drops the file type but keeps the set-id
        // and sticky bits in the comparison.
        EXPECT_EQ(info.st_mode & 07777, 0750u) << made;
    }
    // The checker runs from inside "home", so the path is relative to there. Its empty output
    // shows that it has nothing to report about the imported file.
    const Outcome checked = run_check({"history/ancient/NIVEX.MAR"}, dir.path() / "home");
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.status, 0);

    // An absolute path, through a directory that is there already.
    const fs::path absolute = dir.path() / "home/history/modern/";
    // Only the last part, "modern", has to be made here, and the slash at the end of the path must
    // not get in the way.
    const Outcome again = run_import({"--out=" + absolute.string(), "a.cal"}, dir.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(fs::is_regular_file(absolute / "NIVEX.MAR"));
}

// Covers the four ways a text is divided: at blanks, at blanks with a year taking up room, inside
// a word too long for a line, and between characters of more than one byte. Continuation lines
// carry a C in the tenth column and do not repeat the year.
TEST(Import, LongTextsWrapIntoContinuationLines) {
    std::string words;
    for (int i = 1; i <= 30; ++i)
        words += (i > 1 ? " w" : "w") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    // Each word is three characters and a blank, so word n starts at 4 * (n - 1). The length
    // leaves off the blank after the last word: span(1, 19) is 75 characters.
    const auto span = [&](int first, int last) {
        return words.substr(4 * (first - 1), 4 * (last - first + 1) - 1);
    };
    // An accented letter of two bytes but one column: a wrap that counted bytes would break after
    // half as many, or in the middle of one.
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
    const TempDir dir;
    dir.write("long.cal", "08/01\t" + words + "\n08/02\t" + words + ", 1901\n08/03\t" +
                              std::string(150, 'x') + "\n08/04\t" + accents + ", 1900\n");
    // Nineteen words take 75 of the 77 columns and a twentieth would need 79; beside a year
    // seventeen take 67 of 69 and an eighteenth would need 71. The 150 letters without a blank are
    // cut at the full width: 77, 69 and 4. Of the accents 69 fit beside the year, which is 138
    // bytes, and 31 are left.
    const Outcome outcome = run_import({"long.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // 77 columns of text after three blanks, 69 after "   In 1901 " or eleven blanks.
    EXPECT_EQ(month_file(dir.path(), 8),
              title(8) + "S0801     " + span(1, 19) + "\r\nS0801    C" + span(20, 30) + "\r\n" +
                  "S08021901 " + span(1, 17) + "\r\nS0802    C" + span(18, 30) + "\r\n" +
                  "S0803     " + std::string(77, 'x') + "\r\nS0803    C" + std::string(69, 'x') +
                  "\r\nS0803    C" + std::string(4, 'x') + "\r\n" + "S08041900 " +
                  accents.substr(0, 138) + "\r\nS0804    C" + accents.substr(138) + "\r\n");
}

// The lines are counted as the checker counts them: wrapped lines too.
TEST(Import, ADayWithMoreLinesThanARunShowsIsRefused) {
    // The long entry wraps into 77 and 23 letters, two lines, and the 98 short ones bring January
    // 1 to exactly 100. The two spellings 01/01 and 1/1 add to the same day.
    const TempDir dir;
    std::string crowded = "01/01\t" + std::string(100, 'x') + "\n"; // two lines
    for (int i = 0; i < 98; ++i) crowded += "1/1\tentry " + std::to_string(i) + "\n";
    // January 2 takes the file past 100 lines and is still accepted, which shows that the limit is
    // for a day and not for a month file.
    dir.write("full.cal", crowded + "01/02\tthe next day\n");
    dir.write("crowded.cal", crowded + "1/1\tone more\n");
    // Made beforehand, so that the refused run has a directory it could write to and is seen to
    // leave it empty.
    fs::create_directory(dir.path() / "out");
    const Outcome refused = run_import({"--out", "out", "crowded.cal"}, dir.path());
    EXPECT_EQ(refused.err, "nivex-import: out/NIVEX.JAN: January 1: 101 lines, where a run stops "
                           "with error 3 after 100\n"
                           "nivex-import: nothing written\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(directory_contents(dir.path() / "out").empty());
    const Outcome full = run_import({"full.cal"}, dir.path());
    EXPECT_EQ(full.status, 0) << full.err;
    // At exactly 100 lines the checker must be silent as well; otherwise the importer would write
    // files that the checker complains about.
    const Outcome checked = run_check({"NIVEX.JAN"}, dir.path());
    EXPECT_EQ(checked.out, "");
}

// No a.cal exists here. Faults of the command line are found before any input is opened, so they
// give status 2 and a hint at --help, where an unreadable file would give status 1.
TEST(Import, CommandLine) {
    const TempDir dir;
    const Outcome kind = run_import({"--kind", "X", "a.cal"}, dir.path());
    EXPECT_EQ(kind.err, "nivex-import: --kind takes B, S or R, not 'X'\n"
                        "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(kind.status, 2);
    const Outcome none = run_import({"--force"}, dir.path());
    EXPECT_EQ(none.err, "nivex-import: no calendar file named\n"
                        "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(none.status, 2);
    const Outcome value = run_import({"a.cal", "--out"}, dir.path());
    EXPECT_EQ(value.err, "nivex-import: option '--out' needs a value\n"
                         "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(value.status, 2);
    // An empty value after "=" differs from a missing one: the option has its value, but it names
    // no directory, so the message is another.
    const Outcome no_dir = run_import({"--out=", "a.cal"}, dir.path());
    EXPECT_EQ(no_dir.err, "nivex-import: --out needs a directory name\n"
                          "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(no_dir.status, 2);
    const Outcome unknown = run_import({"-x", "a.cal"}, dir.path());
    EXPECT_EQ(unknown.err, "nivex-import: unknown option '-x'\n"
                           "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(unknown.status, 2);
    // Help and version need no calendar file and write to standard output, whereas the usage
    // errors above go to standard error.
    const Outcome help = run_import({"-h"}, dir.path());
    EXPECT_TRUE(help.out.starts_with("Usage: nivex-import [OPTION]... FILE...\n")) << help.out;
    EXPECT_EQ(help.status, 0);
    const Outcome version = run_import({"-V"}, dir.path());
    EXPECT_EQ(version.out, "nivex-import (NIVEX) 2.0\n");
    // Checked once at the end for all the runs above: none of them may have created a file.
    EXPECT_TRUE(directory_contents(dir.path()).empty());
}

} // namespace
} // namespace nivex::testing
