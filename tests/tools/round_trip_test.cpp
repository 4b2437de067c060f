// From calendar(1) files to the program's report: import, check, run.
#include "calendar/date_context.hpp"
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// The first three entries write June 28 in three ways and must land on the same day. The Hopper
// entry goes on in a line that begins with a tab, and its year stands only at the end of that
// second line. The last entry of June moves from year to year, so it has no fixed date to be
// imported under.
const char* const birthdays =
    "/*\n"
    " * Birthdays for the round trip, written for the NIVEX tests.\n"
    " */\n"
    "#ifndef _nivex_round_trip_\n"
    "#define _nivex_round_trip_\n"
    "\n"
    "LANG=C\n"
    "\n"
    "06/28\tJean-Jacques Rousseau, philosopher of the social contract, 1712\n"
    "Jun 28\tLuigi Pirandello, Italian playwright who wrote Six Characters in Search of an "
    "Author and won the Nobel Prize in Literature, 1867\n"
    "28 June\tSomeone born on this day in a year nobody wrote down\n"
    "June 29\tAntoine de Saint-Exup\xC3\xA9ry, French aviator and writer, 1900\n"
    "Jun Sun+1\tSkipped: the first Sunday of June moves\n"
    "12/09\tGrace Hopper, American computer scientist and admiral, who wrote one\n"
    "\tof the first compilers and helped to shape COBOL, 1906\n"
    "#endif\n";

// Counts from 1 because the abbreviations are indexed by month number; month 12 has to give
// NIVEX.DEC, the name the import writes.
std::vector<std::string> month_file_names() {
    std::vector<std::string> names;
    for (int month = 1; month <= 12; ++month)
        names.push_back("NIVEX." + std::string(month_abbreviations[month]));
    return names;
}

TEST(RoundTrip, ImportedFilesCheckCleanAndReport) {
    const TempDir dir;
    dir.write("birthdays.cal", birthdays);
    const Outcome imported = run_import({"--kind", "B", "birthdays.cal"}, dir.path());
    // Stops the test here on failure, since the steps below read the files this import makes.
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The year 1906 moves from the end of the text into columns 6 to 9 of the first line. The
    // second line repeats the date, leaves the year blank and has a C in column 10.
    EXPECT_EQ(read_file(dir.path() / "NIVEX.DEC"),
              "NIVEX birthdays for December, imported from calendar files\r\n"
              "B12091906 Grace Hopper, American computer scientist and admiral, who wrote one\r\n"
              "B1209    Cof the first compilers and helped to shape COBOL\r\n");

    // All twelve names are checked, though the input has dates in June and December only.
    const Outcome checked = run_check(month_file_names(), dir.path());
    // Stricter than the exit status: a mere warning would print something and fail here.
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.status, 0);

    // The clock is pinned, so the weekday and the greeting are known. The entry without a year is
    // printed without "In", and the long one goes on under its own text.
    const Outcome june_28 = run_nivex({"2026-06-28 08:15:00", {"N"}, dir.path(), {}, ""});
    EXPECT_EQ(june_28.out,
              greeting("morning", "8:15am", "Sunday  June 28, 2026") +
                  "\nHappy Birthday to...\r\n"
                  "   In 1712 Jean-Jacques Rousseau, philosopher of the social contract\r\n"
                  "   In 1867 Luigi Pirandello, Italian playwright who wrote Six Characters in\r\n"
                  "           Search of an Author and won the Nobel Prize in Literature\r\n"
                  "   Someone born on this day in a year nobody wrote down\r\n"
                  "\r\n");
    EXPECT_EQ(june_28.status, 0);
    // The next day must show its own entry and none of June 28's, with the two bytes of the
    // accented letter unharmed.
    const Outcome june_29 = run_nivex({"2026-06-29 20:00:00", {"N"}, dir.path(), {}, ""});
    EXPECT_EQ(june_29.out, greeting("evening", "8:00pm", "Monday  June 29, 2026") +
                               "\nHappy Birthday to...\r\n"
                               "   In 1900 Antoine de Saint-Exup\xC3\xA9ry, French aviator and "
                               "writer\r\n"
                               "\r\n");
}

// Debian's calendar package, where it is installed, as real-world input.
const fs::path system_calendars = "/usr/share/calendar";

TEST(DebianCalendarFiles, ImportCheckCleanAndRun) {
    if (!fs::exists(system_calendars / "calendar.all"))
        GTEST_SKIP() << "Debian's calendar package is not installed: no "
                     << (system_calendars / "calendar.all") << " to import";
    // Holds both imports: this one writes its month files at the top, the second into a
    // subdirectory, so neither disturbs the other.
    const TempDir dir;
    // Named through the system directory, which is searched for includes.
    dir.write("calendar", "#include <calendar.all>\n");
    // Written only so that the directory exists before it is named to --out.
    dir.write("every-file/.keep", "");
    const Outcome imported = run_import({"calendar"}, dir.path());
    ASSERT_EQ(imported.status, 0) << imported.err;

    // Unlike the first import, which reaches files through an include, this names each regular
    // file below the system directory, subdirectories too.
    std::vector<std::string> every_file{"--out", "every-file"};
    for (const auto& entry : fs::recursive_directory_iterator(system_calendars))
        if (entry.is_regular_file()) every_file.push_back(entry.path().string());
    const Outcome imported_every_file = run_import(every_file, dir.path());
    ASSERT_EQ(imported_every_file.status, 0) << imported_every_file.err;

    for (const fs::path& where : {dir.path(), dir.path() / "every-file"}) {
        const Outcome checked = run_check(month_file_names(), where);
        // Real calendars may draw other messages, so the output need not be empty as in the round
        // trip; only errors and lines reported as too wide fail.
        EXPECT_EQ(checked.out.find(": error: "), std::string::npos) << checked.out;
        EXPECT_EQ(checked.out.find(" columns wide"), std::string::npos) << checked.out;
        EXPECT_EQ(checked.status, 0);
    }
    for (int month = 1; month <= 12; ++month) {
        // The date takes 19 characters and a closing zero, well within 32.
        char date[32];
        std::snprintf(date, sizeof date, "2024-%02d-01 12:00:00", month);
        const Outcome run = run_nivex({date, {"N"}, dir.path(), {}, ""});
        EXPECT_EQ(run.status, 0) << date << run.out;
        // The first of each month must have at least one event, or the heading is not printed.
        EXPECT_NE(run.out.find("\nOn this day...\r\n"), std::string::npos) << date;
    }
}

} // namespace
} // namespace nivex::testing
