// The once-a-day stamp on NIVEX.EXE, read from outside the faked process.
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace nivex::testing {
namespace {

const std::string nothing = "\nNothing has ever happened today...\r\n";

time_t mtime_of(const std::filesystem::path& file) {
    struct stat info;
    ::stat(file.c_str(), &info);
    return info.st_mtime;
}

void set_mtime(const std::filesystem::path& file, time_t when) {
    const utimbuf times{when, when};
    ::utime(file.c_str(), &times);
}

// 2024-02-29 13:47:00 UTC, and other moments around it.
constexpr time_t leap_day_1347 = 1709214420;
constexpr time_t one_day = 86400;

class Once : public ::testing::Test {
  protected:
    Once() {
        dir.write("NIVEX.FEB", "February\r\n");
        dir.write("NIVEX.DEC", "December\r\n");
        program = dir.write("NIVEX.EXE", "");
        set_mtime(program, leap_day_1347 - 400 * one_day);
    }
    Outcome run(std::vector<std::string> words, const char* at = "2024-02-29 13:47:33") {
        return run_nivex({at, std::move(words), dir.path(), {}, ""});
    }
    TempDir dir;
    std::filesystem::path program;
};

TEST_F(Once, FirstRunReportsAndStampsTheMinute) {
    const Outcome first = run({"ONCE"});
    EXPECT_EQ(first.out, greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(mtime_of(program), leap_day_1347);
}

TEST_F(Once, SecondRunTheSameDayIsSilent) {
    run({});
    const Outcome second = run({"once"}, "2024-02-29 23:58:10");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(mtime_of(program), leap_day_1347 + (23 - 13) * 3600 + (58 - 47) * 60);
}

TEST_F(Once, WithoutOnceEveryRunReports) {
    run({});
    EXPECT_EQ(run({}).out,
              greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
}

TEST_F(Once, SameDayOfAnotherYearIsNotToday) {
    set_mtime(program, leap_day_1347 - 1461 * one_day); // 2020-02-29
    const Outcome outcome = run({"ONCE"});
    EXPECT_EQ(outcome.out,
              greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(mtime_of(program), leap_day_1347);
}

TEST_F(Once, YesterdayLateIsNotTodayAtMidnight) {
    set_mtime(program, leap_day_1347 - 13 * 3600 - 48 * 60); // 2024-02-28 23:59
    EXPECT_NE(run({"ONCE"}, "2024-02-29 00:00:05").out, "");
}

TEST_F(Once, DateWordStillTestsTheRealDate) {
    run({});
    EXPECT_EQ(run({"1225", "ONCE"}).out, "");
    set_mtime(program, leap_day_1347 - one_day);
    EXPECT_EQ(run({"1225", "ONCE"}).out,
              greeting("afternoon", "1:47pm", "Wednesday  December 25, 2024") + nothing);
    EXPECT_EQ(mtime_of(program), leap_day_1347);
}

TEST_F(Once, BadDateWordLeavesTheStampAlone) {
    const time_t before = mtime_of(program);
    EXPECT_EQ(run({"0230", "ONCE"}).status, 1);
    EXPECT_EQ(mtime_of(program), before);
}

TEST(OnceElsewhere, DirectoryWithoutTheProgramNeverStops) {
    const TempDir dir;
    dir.write("NIVEX.FEB", "February\r\n");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(run_nivex({"2024-02-29 13:47:33", {"ONCE"}, dir.path(), {}, ""}).out,
                  greeting("afternoon", "1:47pm", "Thursday  February 29, 2024") + nothing);
}

TEST(OnceElsewhere, ProgramFileFoundWhateverItsCase) {
    const TempDir dir;
    dir.write("NIVEX.FEB", "February\r\n");
    dir.write("nivex.exe", "");
    run_nivex({"2024-02-29 13:47:33", {}, dir.path(), {}, ""});
    EXPECT_EQ(run_nivex({"2024-02-29 13:50:00", {"ONCE"}, dir.path(), {}, ""}).out, "");
}

} // namespace
} // namespace nivex::testing
