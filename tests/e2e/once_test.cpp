// The once-a-day stamp on NIVEX.EXE, read from outside the faked process.
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace nivex::testing {
namespace {

// The whole report of a day without events, closing line end included. The month files here hold
// just a title, so any full report in these tests is a greeting followed by this.
const std::string nothing = "\nNothing has ever happened today...\r\n";

// stat follows a symbolic link, so a link would give the time of its target.
time_t mtime_of(const std::filesystem::path& file) {
    struct stat info;
    ::stat(file.c_str(), &info);
    return info.st_mtime;
}

// Sets the access time and the modification time alike, in whole seconds.
void set_mtime(const std::filesystem::path& file, time_t when) {
    const utimbuf times{when, when};
    ::utime(file.c_str(), &times);
}

// 2024-02-29 13:47:00 UTC, and other moments around it.
constexpr time_t leap_day_1347 = 1709214420;
constexpr time_t one_day = 86400;

class Once : public ::testing::Test {
  protected:
    // The stamp starts 400 days back, on 2023-01-25, so that the first ONCE run of a test does not
    // find it dated today. The two month files serve the leap day and the December dates used
    // below.
    Once() {
        dir.write("NIVEX.FEB", "February\r\n");
        dir.write("NIVEX.DEC", "December\r\n");
        program = dir.write("NIVEX.EXE", "");
        set_mtime(program, leap_day_1347 - 400 * one_day);
    }
    // The default clock stands at 33 seconds past the minute, which lets a test see that the stamp
    // drops the seconds.
    Outcome run(std::vector<std::string> words, const char* at = "2024-02-29 13:47:33") {
        return run_nivex({at, std::move(words), dir.path(), {}, ""});
    }
    // Two ONCE runs at `at` both report in full, and `file` keeps its time.
    void expect_no_stamp(const std::filesystem::path& file, const char* at,
                         const std::string& expected) {
        const time_t before = mtime_of(file);
        // One run would not be enough: had the first left a stamp, it would show in the second
        // falling silent.
        for (int i = 0; i < 2; ++i) {
            const Outcome outcome = run({"ONCE"}, at);
            EXPECT_EQ(outcome.out, expected) << "run " << i + 1 << " at " << at;
            EXPECT_EQ(outcome.status, 0);
        }
        EXPECT_EQ(mtime_of(file), before) << at;
    }
    TempDir dir;
    std::filesystem::path program;
};

const std::string leap_day_report =
    greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing;

TEST_F(Once, FirstRunReportsAndStampsTheMinute) {
    const Outcome first = run({"ONCE"});
    EXPECT_EQ(first.out, greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
    EXPECT_EQ(first.status, 0);
    // The run was at 13:47:33 and the stamp reads 13:47:00.
    EXPECT_EQ(mtime_of(program), leap_day_1347);
}

// The first run has no ONCE and still leaves a stamp, which is what silences the second.
TEST_F(Once, SecondRunTheSameDayIsSilent) {
    run({});
    const Outcome second = run({"once"}, "2024-02-29 23:58:10");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.status, 0);
    // The silent run renews the stamp too, from 13:47 to 23:58, again without the seconds.
    EXPECT_EQ(mtime_of(program), leap_day_1347 + (23 - 13) * 3600 + (58 - 47) * 60);
}

TEST_F(Once, WithoutOnceEveryRunReports) {
    run({});
    EXPECT_EQ(run({}).out,
              greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
}

TEST_F(Once, SameDayOfAnotherYearIsNotToday) {
    // 1461 days are four years with one leap day, so month and day are the same and the year alone
    // differs.
    set_mtime(program, leap_day_1347 - 1461 * one_day); // 2020-02-29
    const Outcome outcome = run({"ONCE"});
    EXPECT_EQ(outcome.out,
              greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(mtime_of(program), leap_day_1347);
}

// The two moments are 65 seconds apart. What counts is the calendar day, not the time that has
// passed.
TEST_F(Once, YesterdayLateIsNotTodayAtMidnight) {
    set_mtime(program, leap_day_1347 - 13 * 3600 - 48 * 60); // 2024-02-28 23:59
    EXPECT_NE(run({"ONCE"}, "2024-02-29 00:00:05").out, "");
}

// The word 1225 changes the day reported but not the day ONCE compares. With today's stamp the run
// is silent; with yesterday's it reports December 25 and stamps the real date, February 29.
TEST_F(Once, DateWordStillTestsTheRealDate) {
    run({});
    EXPECT_EQ(run({"1225", "ONCE"}).out, "");
    set_mtime(program, leap_day_1347 - one_day);
    EXPECT_EQ(run({"1225", "ONCE"}).out,
              greeting("afternoon", "1:47pm", "Wednesday  December 25, 2024") + nothing);
    EXPECT_EQ(mtime_of(program), leap_day_1347);
}

// The bad date ends the run with status 1 before anything is stamped.
TEST_F(Once, BadDateWordLeavesTheStampAlone) {
    const time_t before = mtime_of(program);
    EXPECT_EQ(run({"0230", "ONCE"}).status, 1);
    EXPECT_EQ(mtime_of(program), before);
}

// The target belongs to the same user and could be stamped, so it is the link itself that is
// refused. The time is read from the target, where a stamp written through the link would land.
TEST_F(Once, LinkInThePlaceOfTheProgramIsNoStamp) {
    const std::filesystem::path target = dir.write("elsewhere", "");
    set_mtime(target, leap_day_1347 - one_day);
    std::filesystem::remove(program);
    std::filesystem::create_symlink(target, program);
    expect_no_stamp(target, "2024-02-29 13:47:33", leap_day_report);
}

// Root could still write to the file after the change of owner, so it is the owner that decides
// here, not the permission bits.
TEST_F(Once, AnotherUsersProgramFileIsNoStamp) {
    if (::chown(program.c_str(), 12345, 12345) != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    expect_no_stamp(program, "2024-02-29 13:47:33", leap_day_report);
}

// Run as another user, without root: that user's own file is the program
// file, and root's file of that name is none. The real clock serves, since
// libfaketime's shared memory, set up by root's setpriv, is closed to that user.
TEST_F(Once, OnlyTheRunningUsersOwnFileIsTheProgramFile) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as another user needs root and setpriv";
    // The real clock may fall in any month. These ten files and the fixture's FEB and DEC cover
    // the year.
    for (const char* month : {"JAN", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV"})
        dir.write(std::string("NIVEX.") + month, "Title\r\n");
    // The other user has to enter this directory and read the files that root has put there.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const auto once_as_user = [&] {
        // setpriv changes the user and group, drops the extra groups and then runs the program in
        // its own place, so the output and status are the program's.
        const std::vector<std::string> words{"--reuid=12345", "--regid=12345", "--clear-groups",
                                             NIVEX_BINARY, "ONCE"};
        return run_program("/usr/bin/setpriv", {"", words, dir.path(), {}, ""});
    };
    const time_t long_ago = leap_day_1347 - one_day;
    set_mtime(program, long_ago);
    ASSERT_EQ(::chown(program.c_str(), 12345, 12345), 0);
    const Outcome first = once_as_user();
    EXPECT_NE(first.out, "") << first.err;
    // The real time is not known beforehand, so the test can ask just that the stamp has moved.
    EXPECT_NE(mtime_of(program), long_ago);
    EXPECT_EQ(once_as_user().out, "");

    // root's file stamped today does not stop the other user's ONCE.
    ASSERT_EQ(::chown(program.c_str(), 0, 0), 0);
    // The file now carries the stamp of the runs above. Both further runs must report all the same
    // and leave that time as it is.
    const time_t stamped = mtime_of(program);
    for (int i = 0; i < 2; ++i) {
        const Outcome outcome = once_as_user();
        EXPECT_NE(outcome.out, "") << outcome.err;
        EXPECT_EQ(outcome.status, 0);
    }
    EXPECT_EQ(mtime_of(program), stamped);
}

// The date word covers 1980 to 2107, which is 128 years. 2154 is 128 years after 2026, so a year
// cut to fit the word would make this old stamp look like today's.
TEST_F(Once, StampOfAYearTheDateWordCannotHoldIsNeverToday) {
    set_mtime(program, 5837313600); // 2154-12-23 12:00
    const Outcome outcome = run({"ONCE"}, "2026-12-23 10:00:00");
    EXPECT_EQ(outcome.out,
              greeting("morning", "10:00am", "Wednesday  December 23, 2026") + nothing);
    EXPECT_EQ(mtime_of(program), 1798020000); // 2026-12-23 10:00
}

// Both ends of the range must work in full: the first run reports and stamps, the second is
// silent. The 1980 stamp left by the first round does not silence the first run in 2107.
TEST_F(Once, FirstAndLastYearsOfTheDateWordAreStamped) {
    dir.write("NIVEX.JAN", "January\r\n");
    for (const char* at : {"1980-01-01 10:00:00", "2107-12-31 10:00:00"}) {
        EXPECT_NE(run({"ONCE"}, at).out, "") << at;
        EXPECT_EQ(run({"ONCE"}, at).out, "") << at;
    }
}

// Before 1980 or after 2107 the date word would name another century.
TEST_F(Once, ClockOutsideTheDateWordsYearsWritesNoStamp) {
    const struct {
        const char* at;
        const char* date;
    } cases[] = {{"1979-12-23 10:00:00", "Sunday  December 23, 1979"},
                 {"2108-12-23 10:00:00", "Sunday  December 23, 2108"}};
    // These are the years just outside the range on either side. Shifted by 128 years, 1979 would
    // turn into 2107 and 2108 into 1980.
    for (const auto& c : cases)
        expect_no_stamp(program, c.at, greeting("morning", "10:00am", c.date) + nothing);
}

// With no NIVEX.EXE in the directory there is nothing to carry a stamp, so ONCE has no effect and
// both runs report.
TEST(OnceElsewhere, DirectoryWithoutTheProgramNeverStops) {
    const TempDir dir;
    dir.write("NIVEX.FEB", "February\r\n");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(run_nivex({"2024-02-29 13:47:33", {"ONCE"}, dir.path(), {}, ""}).out,
                  greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
}

// The first run stamps the lower-case file, and the ONCE run three minutes later is silent because
// of it.
TEST(OnceElsewhere, ProgramFileFoundWhateverItsCase) {
    const TempDir dir;
    dir.write("NIVEX.FEB", "February\r\n");
    dir.write("nivex.exe", "");
    run_nivex({"2024-02-29 13:47:33", {}, dir.path(), {}, ""});
    EXPECT_EQ(run_nivex({"2024-02-29 13:50:00", {"ONCE"}, dir.path(), {}, ""}).out, "");
}

} // namespace
} // namespace nivex::testing
