// nivex-import on files that anyone may have written, as an unattended run
// reads them: what would crash, hang, open other files or take far longer
// than the input is refused or skipped by name; a day gets no more lines
// than a run holds from all the files it reads; a timed event lands on its
// day where the user lives.
#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "platform/ascii.hpp"
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// A yearly event that gives a line on `date` (YYYYMMDD) wherever the user is.
std::string yearly(const std::string& date, const std::string& summary,
                   const std::string& more = {}) {
    // The start is a DATE with no time of day, so no zone can move it. `more` follows SUMMARY as
    // whole property lines and must bring its own newline, or END would join its last line.
    return event("DTSTART;VALUE=DATE:" + date + "\nRRULE:FREQ=YEARLY\nSUMMARY:" + summary + "\n" +
                 more);
}

// The "0 already there" is fixed text, so this fits only runs that start without the file or
// repeat nothing in it. The singular form is for exactly 1.
std::string added(int lines, const std::string& file = "OWN") {
    return "nivex-import: " + file + ": " + std::to_string(lines) +
           (lines == 1 ? " line" : " lines") + " added, 0 already there\n";
}

// TZ is given to this one run through its environment, and that is how a test says where the user
// lives. An empty `fake_time` goes with it, since these expectations hold on whatever day the
// tests run.
Outcome import_in(const std::string& zone, const std::vector<std::string>& args,
                  const fs::path& cwd, const std::string& input = {}) {
    return run_program(
        NIVEX_IMPORT_BINARY,
        {.fake_time = "", .words = args, .cwd = cwd, .env = {{"TZ", zone}}, .input = input});
}

// One run of the importer on a single calendar, with everything it should say and write. An empty
// `lines` also means exit status 1 and no OWN at all, so a case cannot ask for a file that holds
// only its title.
struct Case {
    const char* name;
    std::string zone; // the user's TZ
    // These go before --into. With -v each skipped event also gets a line of its own that names
    // the file and line number; without it only the totals are printed.
    std::vector<std::string> options;
    std::string file;  // c.ics
    std::string lines; // after the title of OWN; empty when nothing is written
    // The whole of standard error, compared exactly, so an extra message fails the case as much as
    // a missing one.
    std::string err;
};

// Each case gets a new directory, so an OWN left by one case cannot add to the "already there"
// count of the next. The checks are EXPECTs, so one bad case does not hide those after it.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        dir.write("c.ics", c.file);
        std::vector<std::string> args = c.options;
        // The options are copied first because the case is const and the target and the file name
        // have to follow them.
        args.insert(args.end(), {"--into", "OWN", "c.ics"});
        const Outcome outcome = import_in(c.zone, args, dir.path());
        EXPECT_EQ(outcome.err, c.err);
        // Refusing the input and finding nothing in it look alike here: status 1, and OWN is not
        // even created with a title alone.
        if (c.lines.empty()) {
            EXPECT_EQ(outcome.status, 1);
            EXPECT_FALSE(fs::exists(dir.path() / "OWN"));
            continue;
        }
        EXPECT_EQ(outcome.status, 0);
        // The title is compared along with the lines, so the file is checked byte for byte, CRLF
        // endings and order included.
        EXPECT_EQ(read_file(dir.path() / "OWN"), std::string(imported_title) + c.lines);
    }
}

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// Every BEGIN counts for the nesting, whatever it names or carries: libical
// nests on them all and frees its components by recursion.
TEST(Unattended, EveryBeginCountsForTheNesting) {
    const std::string too_deep =
        "c.ics:66: error: components nested more than 64 deep; no calendar read from it\n"
        "nivex-import: nothing written\n";
    // The three spellings are a BEGIN with no name, one with a parameter and a name, and one with
    // a parameter and no name. A check that looks only for "BEGIN:" and a name would miss them.
    for (const std::string begin : {"BEGIN:\n", "BEGIN;X=1:X-A\n", "BEGIN;X=1:\n"}) {
        SCOPED_TRACE(begin);
        // None of these is closed, so all 300000 would be nested if they reached libical, deep
        // enough for its recursion to matter.
        const std::string file = calendar(repeated(begin, 300000));
        // Both ways of writing must give the same refusal. With --out a run could otherwise leave
        // month files behind for a calendar it gave up on.
        for (const std::vector<std::string>& target :
             {std::vector<std::string>{"--into", "OWN"}, {"--out", "."}}) {
            const TempDir dir;
            dir.write("c.ics", file);
            std::vector<std::string> args = target;
            args.push_back("c.ics");
            const Outcome outcome = run_import(args, dir.path());
            EXPECT_EQ(outcome.err, too_deep);
            EXPECT_EQ(outcome.status, 1);
        }
    }
    run_cases({
        // An event that a stray BEGIN: holds is in a component of no name.
        {"one_stray_begin",
         "UTC",
         {"-v"},
         calendar(yearly("20200101", "Before") + "BEGIN:\n" + yearly("20200102", "After")),
         "R0101     Before\r\n",
         "c.ics:9: skipped: event inside another component, or one libical cannot read: "
         "(not read)\n" +
             added(1) +
             "nivex-import: skipped:\n"
             "        1  event inside another component, or one libical cannot read\n"},
        {"a_begin_with_a_parameter_is_a_begin",
         "UTC",
         {},
         calendar("BEGIN;X-A=1:VEVENT\nDTSTART;VALUE=DATE:20200103\nRRULE:FREQ=YEARLY\n"
                  "SUMMARY:Parameter\nEND;X-A=1:VEVENT\n"),
         "R0103     Parameter\r\n",
         added(1)},
    });
}

// A TZID is looked up as a zone name in the zone database and nowhere else:
// a path that leaves it is no zone, so the file it names is never opened,
// and a FIFO there would not hold the run up.
TEST(Unattended, ATzidIsOnlyEverAZoneName) {
    const TempDir dir;
    // Opening a FIFO to read blocks until something opens it to write, and nothing here does. If
    // the TZID were followed as a path, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    // More steps up than a zone directory is likely to be deep; steps beyond the root stay at the
    // root. An absolute path can then be appended to name any file from there.
    const std::string out_of_zones = "../../../../../../../..";
    // Three paths that are no zone, then three spellings of one that is: behind the prefixes of
    // two calendar programs, and in quotes. Each event has its own day, so each line of OWN can be
    // traced to its event.
    const std::string events =
        event("DTSTART;TZID=" + out_of_zones + dir.path().string() +
              "/fifo:20200101T200000\nRRULE:FREQ=YEARLY\nSUMMARY:Through a FIFO\n") +
        event("DTSTART;TZID=" + out_of_zones +
              "/etc/passwd:20200102T200000\nRRULE:FREQ=YEARLY\nSUMMARY:Through passwd\n") +
        event("DTSTART;TZID=/etc/passwd:20200103T200000\nRRULE:FREQ=YEARLY\n"
              "SUMMARY:From the root\n") +
        event("DTSTART;TZID=/freeassociation.sourceforge.net/Tzfile/America/Los_Angeles:"
              "20200104T200000\nRRULE:FREQ=YEARLY\nSUMMARY:libical's prefix\n") +
        event("DTSTART;TZID=/mozilla.org/20050126_1/America/Los_Angeles:20200105T200000\n"
              "RRULE:FREQ=YEARLY\nSUMMARY:Mozilla's prefix\n") +
        event("DTSTART;TZID=\"America/Los_Angeles\":20200106T200000\nRRULE:FREQ=YEARLY\n"
              "SUMMARY:Quoted\n");
    dir.write("c.ics", calendar(events));
    // Berlin makes the difference visible: 20:00 in Los Angeles on January 4 is 05:00 on January 5
    // there. An event whose zone is found moves on by one day, and one whose zone is not found
    // keeps its date.
    const Outcome outcome =
        import_in("Europe/Berlin", {"-v", "--into", "OWN", "c.ics"}, dir.path());
    // Each event takes five lines after the two of the header, hence 3, 8 and 13. An unknown zone
    // is a warning and not a skip: all 6 lines are added and the status is 0.
    EXPECT_EQ(outcome.err,
              "c.ics:3: time zone not known, the date kept as written: " + out_of_zones +
                  dir.path().string() +
                  "/fifo: Through a FIFO\n"
                  "c.ics:8: time zone not known, the date kept as written: " +
                  out_of_zones +
                  "/etc/passwd: Through passwd\n"
                  "c.ics:13: time zone not known, the date kept as written: /etc/passwd: From "
                  "the root\n" +
                  added(6) +
                  "nivex-import: 3 events in a time zone not known (TZID) kept the date as "
                  "written\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(read_file(dir.path() / "OWN"), std::string(imported_title) +
                                                 "R0101     Through a FIFO\r\n"
                                                 "R0102     Through passwd\r\n"
                                                 "R0103     From the root\r\n"
                                                 "R0105     libical's prefix\r\n"
                                                 "R0106     Mozilla's prefix\r\n"
                                                 "R0107     Quoted\r\n");
}

// libical's parser slows down far faster than these grow, so a component
// past them is skipped by name; what the reader never uses does not count.
TEST(Unattended, AComponentPastTheLimitsIsSkippedByName) {
    const std::string start = "DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\nSUMMARY:S\n";
    // Exactly the number of parameters still allowed; the case past the limit adds one more, with
    // another name.
    const std::string parameters = repeated(";X-A=1", 32);
    // Each physical line is tiny, but they are folds of one property. Unfolded, it is 8 characters
    // of "SUMMARY:" and 65536 of text, just over 64 KiB, so the limit has to count the folds
    // together.
    const std::string folded = "SUMMARY:" + repeated("x\n ", 65536) + "\n";
    // Builds the three parts of the message for a file whose only event is skipped: the line that
    // -v adds, the note that nothing was written, and the totals. The reason must read the same in
    // the first and the last.
    const auto skipped = [](const std::string& line, const std::string& what,
                            const std::string& reason) {
        return "c.ics:" + line + ": skipped: " + reason + ": " + what + "\n" +
               "nivex-import: no entry with a fixed date found; nothing written\n"
               "nivex-import: skipped:\n"
               "        1  " +
               reason + "\n";
    };
    run_cases({
        {"sixty_four_of_a_name",
         "UTC",
         {},
         calendar(event(start + repeated("DTEND:x\n", 64))),
         "R0101     S\r\n",
         added(1)},
        {"sixty_five_of_a_name",
         "UTC",
         {"-v"},
         calendar(event(start + repeated("DTEND:x\n", 65))),
         "",
         skipped("71", "DTEND in the event at line 3",
                 "event or time zone with more than 64 properties of one name")},
        {"thirty_two_parameters",
         "UTC",
         {},
         calendar(event(start + "DTEND" + parameters + ":20200102\n")),
         "R0101     S\r\n",
         added(1)},
        {"thirty_three_parameters",
         "UTC",
         {"-v"},
         calendar(event(start + "DTEND" + parameters + ";X-B=2:20200102\n")),
         "",
         skipped("7", "DTEND in the event at line 3",
                 "event or time zone with a property of more than 32 parameters")},
        {"a_line_past_64_KiB",
         "UTC",
         {"-v"},
         calendar(event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\n" + folded)),
         "",
         skipped("6", "SUMMARY in the event at line 3",
                 "event or time zone with a line longer than 64 KiB")},
        // Properties the reader never uses stay out of what libical reads.
        {"unused_properties_do_not_count",
         "UTC",
         {},
         calendar(event(start + repeated("ATTENDEE;X-A=1;X-B=2:mailto:a@example.org\n", 1000) +
                        "DESCRIPTION" + repeated(";X-A=1", 40) + ":" + repeated("d", 100000) +
                        "\nX-ALT-DESC:" + repeated("<p>\n ", 20000) + "\n")),
         "R0101     S\r\n",
         added(1)},
    });
}

// The month file and the personal file beside it, which a run reads
// together: a day's lines from both.
struct DataDir {
    TempDir dir;
    // Writes twelve month files and puts the given number of lines on June 15, so a test can set
    // how much room that day has left for the personal file.
    explicit DataDir(int june_15_lines) {
        // The abbreviations are indexed by month number, from 1 to 12.
        for (int month = 1; month <= 12; ++month)
            dir.write("NIVEX." + std::string(month_abbreviations[month]), "Month\r\n");
        std::string june = "June\r\n";
        for (int i = 0; i < june_15_lines; ++i)
            june += "S0615     June 15 in history, " + std::to_string(i) + "\r\n";
        // Replaces the plain June file that the loop wrote, so it has to come after the loop.
        dir.write("NIVEX.JUN", june);
    }
};

// `date` is MM-DD. The number in each name keeps the cards distinct, so they cannot be taken for
// repeats of one entry and each counts as a line.
std::string birthdays_on(const std::string& date, int count) {
    std::string cards;
    for (int i = 0; i < count; ++i)
        cards += "BEGIN:VCARD\nVERSION:3.0\nFN:Person " + std::to_string(i) + "\nBDAY:1990-" +
                 date + "\nEND:VCARD\n";
    return cards;
}

// Looks for the message code in the output and not at the exit status, so a run that fails for
// another reason is not mistaken for one with too many lines.
bool stops_with_error_3(const Outcome& run) {
    return run.out.find("NIV003") != std::string::npos;
}

TEST(Unattended, ADayCountsThePersonalFileWithTheMonthFile) {
    // With the 10 lines of June, 90 birthdays make 100, the most a run holds, and 91 make 101.
    for (const int birthdays : {90, 91}) {
        SCOPED_TRACE(birthdays);
        const DataDir data(10);
        const fs::path& dir = data.dir.path();
        data.dir.write("cards.vcf", birthdays_on("06-15", birthdays));
        // Only the personal file is named here; the importer has to find NIVEX.JUN beside it by
        // itself.
        const Outcome outcome = run_import({"--into", "NIVEX.OWN", "cards.vcf"}, dir);
        const Outcome run = run_nivex({"2026-06-15 09:00:00", {"N"}, dir, {}, ""});
        // At the limit both sides are checked: the importer accepts the lines, and a run on June
        // 15 shows them without the error. This keeps the two programs' limits from drifting
        // apart.
        if (birthdays == 90) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_FALSE(stops_with_error_3(run)) << run.out;
            continue;
        }
        EXPECT_EQ(outcome.err, "nivex-import: NIVEX.OWN: June 15: 101 lines with those of "
                               "NIVEX.JUN, where a run stops with error 3 after 100\n"
                               "nivex-import: NIVEX.OWN: nothing written\n");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_FALSE(fs::exists(dir / "NIVEX.OWN"));
    }
}

// With --out, the month files written count with the personal file beside them.
TEST(Unattended, MonthFilesWrittenCountWithThePersonalFile) {
    // The 60 monthly lines fall on June 15 too, so 40 entries make 100 and 41 make 101.
    for (const int entries : {40, 41}) {
        SCOPED_TRACE(entries);
        const TempDir dir;
        std::string own = "Mine\r\n";
        // Month 00 stands for every month, so these lines count on the 15th in whichever month
        // file is written.
        for (int i = 0; i < 60; ++i) own += "R0015     Monthly, " + std::to_string(i) + "\r\n";
        dir.write("out/NIVEX.OWN", own);
        std::string dates;
        for (int i = 0; i < entries; ++i) dates += "06/15\tJune 15, " + std::to_string(i) + "\n";
        dir.write("a.cal", dates);
        const Outcome outcome = run_import({"--out", "out", "a.cal"}, dir.path());
        if (entries == 40) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            const Outcome run =
                run_nivex({"2026-06-15 09:00:00", {"N"}, dir.path() / "out", {}, ""});
            EXPECT_FALSE(stops_with_error_3(run)) << run.out;
            continue;
        }
        EXPECT_EQ(outcome.err, "nivex-import: out/NIVEX.JUN: June 15: 101 lines with those of "
                               "out/NIVEX.OWN, where a run stops with error 3 after 100\n"
                               "nivex-import: nothing written\n");
        EXPECT_EQ(outcome.status, 1);
        // The one entry is the NIVEX.OWN that was there before. A refusal must leave no month file
        // behind, not even for a month that had room.
        EXPECT_EQ(directory_contents(dir.path() / "out").size(), 1u);
    }
}

// The same count is made by the checker and by nivex-add. The 10 lines of June, 40 monthly ones
// and 50 on one weekday make exactly 100 when June 15 falls on that weekday.
TEST(Unattended, CheckAndAddCountTheFilesTogether) {
    const DataDir data(10);
    const fs::path& dir = data.dir.path();
    std::string own = "Mine\r\n";
    // Every weekday line counts on its weekday; the busiest one counts.
    for (int i = 0; i < 40; ++i) own += "R0015     Monthly, " + std::to_string(i) + "\r\n";
    // All 50 carry the same weekday, so they add up on one day. The count does not depend on the
    // year, because in some year June 15 falls on that weekday.
    for (int i = 0; i < 50; ++i) own += "R000100312Tuesdays, " + std::to_string(i) + "\r\n";
    data.dir.write("NIVEX.OWN", own);
    // By itself the personal file has at most 90 lines on a day, so the checker has nothing to
    // say.
    const Outcome alone = run_check({"NIVEX.OWN"}, dir);
    EXPECT_EQ(alone.out, "");
    EXPECT_EQ(alone.status, 0);
    data.dir.write("NIVEX.OWN", own + "R0615     One more\r\n");
    // The added line makes 101. Each file gets its own error that names the other, since a line
    // could be taken out of either.
    const Outcome both = run_check({"NIVEX.OWN", "NIVEX.JUN"}, dir);
    EXPECT_EQ(both.out, "NIVEX.OWN: error: June 15: 101 lines with those of NIVEX.JUN, where a "
                        "run stops with error 3 after 100\n"
                        "NIVEX.JUN: error: June 15: 101 lines with those of NIVEX.OWN, where a "
                        "run stops with error 3 after 100\n");
    EXPECT_EQ(both.status, 1);

    // Back to 100, so that the line nivex-add is asked for is the 101st.
    data.dir.write("NIVEX.OWN", own);
    // As with the importer, only the personal file is named, and the month file beside it must
    // still be counted.
    const Outcome add =
        run_tool(NIVEX_ADD_BINARY, {"--file", "NIVEX.OWN", "0615", "Two more"}, dir);
    EXPECT_EQ(add.err, "nivex-add: NIVEX.OWN: June 15: 101 lines with those of NIVEX.JUN, "
                       "where a run stops with error 3 after 100\n"
                       "nivex-add: NIVEX.OWN: nothing written\n");
    EXPECT_EQ(add.status, 1);
    // Compared with the full text, because a refused addition must not leave even part of a line
    // in a file that the user already has.
    EXPECT_EQ(read_file(dir / "NIVEX.OWN"), own);
}

// Contacts' birthdays spread over the year, each with a reminder a month
// ahead, beside the bundled month files: 1100 give the personal file up to
// 95 lines a day, too many with the month file's; what the importer
// accepts, nivex shows on every day.
TEST(Unattended, NivexNeverStopsOnWhatTheImporterAccepted) {
    for (const int contacts : {300, 1100}) {
        SCOPED_TRACE(contacts);
        const TempDir dir;
        // Only the NIVEX files are copied, and into a new directory, so the import does not write
        // beside the bundled data.
        for (const fs::directory_entry& entry : fs::directory_iterator(NIVEX_DATA_DIR))
            if (entry.path().filename().string().starts_with("NIVEX."))
                fs::copy_file(entry.path(), dir.path() / entry.path().filename());
        std::string cards;
        for (int i = 0; i < contacts; ++i) {
            using namespace std::chrono;
            // The division spreads the contacts evenly from January 1 to December 31: of 1100,
            // number 0 gets day 0 and number 1099 gets day 364. 2023 is a common year, so no
            // birthday falls on February 29.
            const year_month_day date{sys_days{year{2023} / January / 1} +
                                      days{i * 365 / contacts}};
            // A BDAY of the form --MMDD has no year. Both numbers must be padded to two digits, as
            // in --0305 for March 5.
            cards += "BEGIN:VCARD\nVERSION:3.0\nFN:Contact " + std::to_string(i) + "\nBDAY:--" +
                     two_digit_text(static_cast<int>(unsigned{date.month()})) +
                     two_digit_text(static_cast<int>(unsigned{date.day()})) + "\nEND:VCARD\n";
        }
        dir.write("cards.vcf", cards);
        const Outcome outcome =
            run_import({"--ahead", "30", "--into", "NIVEX.OWN", "cards.vcf"}, dir.path());
        if (contacts == 1100) {
            // Only the end of the message is looked for, because the day and the count in it
            // depend on the bundled files.
            EXPECT_NE(outcome.err.find(", where a run stops with error 3 after 100\n"),
                      std::string::npos);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_FALSE(fs::exists(dir.path() / "NIVEX.OWN"));
            continue;
        }
        // An ASSERT, since the hundreds of runs below mean nothing without the personal file.
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // A leap year and a common year, 731 days in all, so February 29 is shown as well, and
        // both ways the dates after it can fall.
        for (const int year : {2024, 2025})
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= month_length(month, year); ++day) {
                    const std::string date = std::to_string(year) + "-" + two_digit_text(month) +
                                             "-" + two_digit_text(day) + " 09:00:00";
                    const Outcome run = run_nivex({date, {"N"}, dir.path(), {}, ""});
                    EXPECT_FALSE(stops_with_error_3(run)) << date;
                    EXPECT_EQ(run.status, 0) << date << run.out;
                }
    }
}

// A byte order mark before the first line, in every reader and on standard input.
TEST(Unattended, AByteOrderMarkIsDropped) {
    // The mark as it is written in UTF-8. Left in place, it would become part of the first line,
    // and BEGIN:VCALENDAR or the first date would no longer be recognised.
    const std::string mark = "\xEF\xBB\xBF";
    const std::string ics = mark + calendar(yearly("20200101", "From a calendar"));
    const std::string cal = mark + "01/02\tFrom calendar(1)\n01/03\tThe second\n";
    const TempDir dir;
    dir.write("c.ics", ics);
    dir.write("a.cal", cal);
    // This file has no mark, but the one it includes does, so the mark has to be dropped for each
    // file opened and not just for those named in the arguments.
    dir.write("b.cal", "#include \"i.cal\"\n");
    dir.write("i.cal", mark + "01/04\tIncluded\n");
    // Lines from calendar(1) files are otherwise written as kind S, as the last test shows; --kind
    // R gives all four the same kind.
    const Outcome files =
        run_import({"--kind", "R", "--into", "OWN", "c.ics", "a.cal", "b.cal"}, dir.path());
    EXPECT_EQ(files.err, added(4));
    EXPECT_EQ(read_file(dir.path() / "OWN"), std::string(imported_title) +
                                                 "R0101     From a calendar\r\n"
                                                 "R0102     From calendar(1)\r\n"
                                                 "R0103     The second\r\n"
                                                 "R0104     Included\r\n");
    // Standard input has no file name to tell the format by, so the content must show it even
    // behind the mark. The same arguments serve both inputs.
    for (const std::string& input : {ics, cal}) {
        const TempDir in;
        const Outcome piped =
            run_program(NIVEX_IMPORT_BINARY, {.fake_time = "",
                                              .words = {"--kind", "R", "--into", "OWN", "-"},
                                              .cwd = in.path(),
                                              .env = {},
                                              .input = input});
        EXPECT_EQ(piped.status, 0) << piped.err;
        const std::string own = read_file(in.path() / "OWN");
        // Each input yields one of the two lines, so finding either shows that its first line was
        // read.
        EXPECT_TRUE(own.find("R0101     From a calendar\r\n") != std::string::npos ||
                    own.find("R0102     From calendar(1)\r\n") != std::string::npos)
            << own;
    }
}

// A timed event's day is its day where the user is, from TZ; a date is the
// same everywhere.
TEST(Unattended, ATimedEventIsOnItsDayWhereTheUserIs) {
    // 20:00 on July 4 in Los Angeles is 03:00 UTC and 05:00 in Berlin on July 5, so the same event
    // is written as 0705 or 0704.
    const std::string los_angeles =
        "DTSTART;TZID=America/Los_Angeles:19900704T200000\nRRULE:FREQ=YEARLY\n"
        "SUMMARY:Evening in Los Angeles\n";
    // Here the user's zone moves a UTC time: 23:30 on December 24 is 00:30 on the 25th in Berlin
    // and 15:30 on the 24th in Los Angeles. Start and end share a day in either place, so one date
    // is written.
    const std::string utc = "DTSTART:20101224T233000Z\nDTEND:20101225T000000Z\nRRULE:FREQ=YEARLY\n"
                            "SUMMARY:Late in UTC\n";
    const std::string all_day = "DTSTART;VALUE=DATE:20200310\nRRULE:FREQ=YEARLY\nSUMMARY:All day\n";
    // The rule names the weekday in the event's zone. Tuesday 20:00 is already Wednesday in
    // Berlin, so the weekday in the line has to move with the date.
    const std::string weekly =
        "DTSTART;TZID=America/Los_Angeles:20240702T200000\nRRULE:FREQ=WEEKLY;BYDAY=TU\n"
        "SUMMARY:Tuesday evenings\n";
    const std::string monthly =
        "DTSTART;TZID=America/Los_Angeles:20240715T200000\nRRULE:FREQ=MONTHLY\n"
        "SUMMARY:The 15th, evening\n";
    // In Berlin this runs from December 31 to January 1. A range across the new year is written as
    // two lines, one on each side, so six events give seven lines there and six in Los Angeles.
    const std::string range = "DTSTART;TZID=America/Los_Angeles:20231230T200000\n"
                              "DTEND;TZID=America/Los_Angeles:20231231T200000\nRRULE:FREQ=YEARLY\n"
                              "SUMMARY:Over the new year\n";
    const std::string events = event(los_angeles) + event(utc) + event(all_day) + event(weekly) +
                               event(monthly) + event(range);
    // A zone of the file's own, as Outlook names them: nine hours ahead of UTC.
    const std::string own_zone =
        "BEGIN:VTIMEZONE\nTZID:Tokyo Standard Time\nBEGIN:STANDARD\nDTSTART:16010101T000000\n"
        "TZOFFSETFROM:+0900\nTZOFFSETTO:+0900\nEND:STANDARD\nEND:VTIMEZONE\n" +
        event("DTSTART;TZID=Tokyo Standard Time:20200601T080000\nRRULE:FREQ=YEARLY\n"
              "SUMMARY:Morning in Tokyo\n");
    // No Z and no TZID: the date is taken as written unless the calendar names a zone of its own.
    const std::string floating = "DTSTART:20200301T233000\nRRULE:FREQ=YEARLY\nSUMMARY:Floating\n";
    // The Tokyo event starts at 23:00 UTC on May 31, hence 0531. The floating one at 23:30 in New
    // York is 05:30 on March 2 in Berlin when X-WR-TIMEZONE is given, and stays on March 1 when it
    // is not.
    run_cases({
        {"in_berlin",
         "Europe/Berlin",
         {},
         calendar(events),
         "R000100314Tuesday evenings\r\n"
         "R0016     The 15th, evening\r\n"
         "R01010101 Over the new year\r\n"
         "R0310     All day\r\n"
         "R0705     Evening in Los Angeles\r\n"
         "R1225     Late in UTC\r\n"
         "R12311231 Over the new year\r\n",
         added(7)},
        {"in_los_angeles",
         "America/Los_Angeles",
         {},
         calendar(events),
         "R000100313Tuesday evenings\r\n"
         "R0015     The 15th, evening\r\n"
         "R0310     All day\r\n"
         "R0704     Evening in Los Angeles\r\n"
         "R1224     Late in UTC\r\n"
         "R12301231 Over the new year\r\n",
         added(6)},
        {"the_files_own_zone",
         "UTC",
         {},
         calendar(own_zone),
         "R0531     Morning in Tokyo\r\n",
         added(1)},
        {"floating_in_the_calendars_zone",
         "Europe/Berlin",
         {},
         "BEGIN:VCALENDAR\nX-WR-TIMEZONE:America/New_York\n" + event(floating) + "END:VCALENDAR\n",
         "R0302     Floating\r\n",
         added(1)},
        {"floating_as_written",
         "Europe/Berlin",
         {},
         calendar(event(floating)),
         "R0301     Floating\r\n",
         added(1)},
        {"a_zone_not_known",
         "Europe/Berlin",
         {},
         calendar(event("DTSTART;TZID=Mars/Olympus_Mons:20200301T233000\nRRULE:FREQ=YEARLY\n"
                        "SUMMARY:On Mars\n")),
         "R0301     On Mars\r\n",
         added(1) + "nivex-import: 1 event in a time zone not known (TZID) kept the date as "
                    "written\n"},
    });
}

// What the wider corpus showed: each date read or counted for what it is.
TEST(Unattended, TheCorpusClasses) {
    // Android 2.1: a photo in base64, ended by an empty line, then the dates.
    const std::string android =
        "BEGIN:VCARD\nVERSION:2.1\nN:Doe;John;;;\nFN:John Doe\n"
        "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQN\n"
        " DAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/2wBDAQkJCQwL\n"
        "\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2005-06-18;1;;;;;;;;;;;;;\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;1980-03-02;3;;;;;;;;;;;;;\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2015-09-01;0;First "
        "job;;;;;;;;;;;;\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2019-10-10;2;;;;;;;;;;;;;\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Johnny;1;;;;;;;;;;;;;\n"
        "END:VCARD\n";
    const TempDir dir;
    dir.write("android.vcf", android);
    const Outcome cards = run_import({"--into", "OWN", "android.vcf"}, dir.path());
    // Of the four contact events, the birthday, the anniversary and the one with its own label are
    // written. The one of no stated kind is counted as skipped, and the nickname is no date and is
    // not counted.
    EXPECT_EQ(cards.err, added(3) + "nivex-import: skipped:\n"
                                    "        1  card date without a label (X-ABDATE)\n");
    // The lines are in order of date, not of the card. Only the birthday carries its year in the
    // date field; the others have it after the text.
    EXPECT_EQ(read_file(dir.path() / "OWN"), std::string(imported_title) +
                                                 "B03021980 John Doe\r\n"
                                                 "R0618     Anniversary of John Doe, 2005\r\n"
                                                 "R0901     John Doe: First job, 2015\r\n");

    const std::string leap_day = calendar(yearly("20200229", "Leap day"));
    const std::string long_end =
        calendar(event("DTSTART;VALUE=DATE:20200301\nDTEND;VALUE=DATE:20300301\n"
                       "RRULE:FREQ=YEARLY\nSUMMARY:Ten years long\n"));
    // The same February 29 event is refused as a reminder, the default for a yearly event, and
    // accepted with --kind S. The event of ten years would overlap its own repeats, so no single
    // yearly range can stand for it.
    run_cases({
        {"a_reminder_on_february_29",
         "UTC",
         {"-v"},
         leap_day,
         "",
         "c.ics:3: skipped: yearly reminder on February 29, which a reminder line shows on "
         "March 1 of common years: Leap day\n"
         "nivex-import: no entry with a fixed date found; nothing written\n"
         "nivex-import: skipped:\n"
         "        1  yearly reminder on February 29, which a reminder line shows on March 1 of "
         "common years\n"},
        {"an_event_on_february_29",
         "UTC",
         {"--kind", "S"},
         leap_day,
         "S0229     Leap day\r\n",
         added(1)},
        {"longer_than_a_year",
         "UTC",
         {},
         long_end,
         "",
         "nivex-import: no entry with a fixed date found; nothing written\n"
         "nivex-import: skipped:\n"
         "        1  yearly event that lasts longer than a year (DTEND)\n"},
    });

    // An event's line shows on its day only.
    const TempDir leap;
    // A run of nivex needs the month files beside the personal one; a title is enough.
    for (int month = 1; month <= 12; ++month)
        leap.write("NIVEX." + std::string(month_abbreviations[month]), "Month\r\n");
    leap.write("c.ics", leap_day);
    ASSERT_EQ(run_import({"--kind", "S", "--into", "NIVEX.OWN", "c.ics"}, leap.path()).status, 0);
    // The day itself, then March 1 of a common year, where a reminder line would appear, and March
    // 1 of a leap year.
    for (const char* day : {"2024-02-29", "2025-03-01", "2024-03-01"}) {
        const Outcome run = run_nivex({std::string(day) + " 09:00:00", {"N"}, leap.path(), {}, ""});
        // One side is a std::string so that the text is compared; two char pointers would compare
        // addresses.
        EXPECT_EQ(run.out.find("Leap day") != std::string::npos, day == std::string("2024-02-29"))
            << day;
    }

    // --out writes an entry that the input repeats once.
    const TempDir out;
    // One entry is repeated across two calendars and the other inside one file, which makes the 2
    // repeats reported below.
    out.write("c.ics", calendar(yearly("20200101", "Twice") + yearly("20200102", "Once")));
    out.write("d.ics", calendar(yearly("20200101", "Twice")));
    out.write("a.cal", "01/03\tAgain\n01/03\tAgain\n");
    const Outcome written = run_import({"--out", ".", "c.ics", "d.ics", "a.cal"}, out.path());
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(written.err.find("nivex-import: 2 entries repeated in the input written once\n"),
              std::string::npos)
        << written.err;
    // Repeats are dropped without disturbing the order of dates. With no --kind, the calendar
    // events become R lines and the calendar(1) date an S line.
    EXPECT_EQ(read_file(out.path() / "NIVEX.JAN"),
              "NIVEX events for January, imported from calendar files\r\n"
              "R0101     Twice\r\n"
              "R0102     Once\r\n"
              "S0103     Again\r\n");
}

} // namespace
} // namespace nivex::testing
