// How the tools write event files: one run at a time, the target file kept
// as it must be, crowded days refused before anything is written, and the
// lines that --ahead and repeated entries give.
#include "platform/whole_reads.hpp"
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// The first line expected in a file that an import has to create. It ends in CR LF, as do the
// lines expected after it, while lines added to an existing "Mine\n" file are expected with a bare
// LF.
constexpr const char* new_title = "NIVEX personal dates, imported by nivex-import\r\n";

std::string fixture(const std::string& name) {
    return read_file(fs::path(NIVEX_TOOL_FIXTURES) / name);
}

// A run started in `cwd` without waiting for it; its messages are dropped.
pid_t start_import(const fs::path& cwd, const std::vector<std::string>& args) {
    std::vector<std::string> words{NIVEX_IMPORT_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    // execv wants pointers to writable characters, so argv points into the strings of `words`.
    // Adding to or changing `words` after this loop could leave those pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The argument array is complete before the fork, so the child has nothing left to do but make
    // system calls. The parent gets the pid back at once and must pass it to exit_status, or the
    // child stays a zombie.
    const pid_t child = ::fork();
    if (child == 0) {
        // Only the child changes directory; the test program stays where it was. The child leaves
        // by _exit, so that it neither flushes the output buffers copied from the parent nor runs
        // the parent's exit handlers. Status 127 marks a run that never started.
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execv(NIVEX_IMPORT_BINARY, argv.data());
        ::_exit(127);
    }
    return child;
}

// Blocks until the child ends and reaps it. A child ended by a signal gives 128 plus the signal's
// number, such as 137 for signal 9, so a killed run cannot pass for status 0.
int exit_status(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Puts the numbers 0 to count - 1 after `line`, so that no two lines are the same: "R0101     n"
// with a count of 2 gives "R0101     n0\nR0101     n1\n". A count of 0 gives an empty string.
std::string lines_of(const char* line, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += std::string(line) + std::to_string(i) + "\n";
    return lines;
}

// Without a lock held from reading to renaming, both runs could read "Mine" alone, and the copy
// renamed last would lose the other's line. The timing is left to the system, so the test repeats
// the pair 50 times, each in a fresh directory.
TEST(Writing, TwoIntoRunsAtOnceKeepTheLinesOfBoth) {
    for (int pair = 0; pair < 50; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        const TempDir dir;
        dir.write("OWN", "Mine\n");
        dir.write("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\nBDAY:--0301\r\n"
                           "END:VCARD\r\n");
        dir.write("b.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ben Baker\r\nBDAY:--0401\r\n"
                           "END:VCARD\r\n");
        // Both runs are started before either is waited for; waiting in between would put them one
        // after the other and test nothing.
        const pid_t a = start_import(dir.path(), {"--into", "OWN", "a.vcf"});
        const pid_t b = start_import(dir.path(), {"--into", "OWN", "b.vcf"});
        EXPECT_EQ(exit_status(a), 0);
        EXPECT_EQ(exit_status(b), 0);
        const std::string own = read_file(dir.path() / "OWN");
        // Either run may take the lock first, so each line is looked for by itself and their order
        // is left open.
        EXPECT_NE(own.find("B0301     Ann Able\n"), std::string::npos) << own;
        EXPECT_NE(own.find("B0401     Ben Baker\n"), std::string::npos) << own;
        // The lock file's type and mode need checking just once, after the first pair.
        if (pair > 0) continue;
        struct stat lock {};
        // lstat looks at the name itself, so a symbolic link would show as a link and not as the
        // regular file it might lead to.
        ASSERT_EQ(::lstat((dir.path() / lock_file_name).c_str(), &lock), 0);
        EXPECT_TRUE(S_ISREG(lock.st_mode));
        // Readable by all, so that another user of the directory may take it.
        EXPECT_EQ(lock.st_mode & 0777, 0644u);
    }
}

// All twelve month files come from one run or all from the other.
TEST(Writing, TwoOutRunsAtOnceDoNotMix) {
    std::string calendar;
    // Days 1, 4, 7 and so on to 28 give ten entries a month, 120 in all. Every month has entries,
    // so each run writes all twelve files, and no day goes past the end of February.
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 28; day += 3)
            calendar += std::to_string(month) + "/" + std::to_string(day) + "\tDay " +
                        std::to_string(day) + "\n";
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        const TempDir dir;
        dir.write("dates.cal", calendar);
        fs::create_directory(dir.path() / "out");
        // The two runs differ in the kind they give the entries, and the title of each month file
        // shows it: "NIVEX birthdays" marks a file of the -kB run.
        const pid_t a = start_import(dir.path(), {"--out", "out", "--force", "-kB", "dates.cal"});
        const pid_t b = start_import(dir.path(), {"--out", "out", "--force", "-kS", "dates.cal"});
        EXPECT_EQ(exit_status(a), 0);
        EXPECT_EQ(exit_status(b), 0);
        int birthday_files = 0;
        for (const auto& [name, bytes] : directory_contents(dir.path() / "out"))
            birthday_files += bytes.starts_with("NIVEX birthdays");
        // Whichever run finishes last leaves all twelve files, so the count is 12 if that was the
        // -kB run and 0 if it was the other. From 1 to 11 would mean that files of both were
        // mixed.
        EXPECT_TRUE(birthday_files == 0 || birthday_files == 12) << birthday_files;
        // The exact size also shows that no temporary copy is left beside the month files.
        EXPECT_EQ(directory_contents(dir.path() / "out").size(), 12u);
    }
}

// `words` are the tool's arguments, and the first also labels the case in a failure, so the list
// must not be empty. `err` is the whole of standard error, naming the target as the arguments gave
// it.
struct LockCase {
    const char* binary;
    std::vector<std::string> words;
    std::string err;
};

// Each writer waits for the lock some seconds, then gives up with nothing written.
TEST(Writing, ALockHeldLongerStopsEveryWriter) {
    const LockCase cases[] = {
        {NIVEX_IMPORT_BINARY,
         {"--into", "OWN", "a.cal"},
         "nivex-import: OWN: another run is writing it; nothing written\n"},
        {NIVEX_IMPORT_BINARY,
         {"--out", ".", "a.cal"},
         "nivex-import: .: another run is writing it; nothing written\n"},
        {NIVEX_ADD_BINARY,
         {"--file", "OWN", "0301", "A day"},
         "nivex-add: OWN: another run is writing it; nothing written\n"},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.words[0]);
        const TempDir dir;
        dir.write("OWN", "Mine\n");
        dir.write("a.cal", "03/01\tA day\n");
        // Taken before the lock file is made and compared after the run, so the comparison relies
        // on directory_contents not counting the lock file.
        const auto before = directory_contents(dir.path());
        // The handle must live until the run has ended, since closing the descriptor would release
        // the lock. O_CLOEXEC keeps the descriptor out of the tool that is started.
        const platform::FileHandle lock{
            ::open((dir.path() / lock_file_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
        ASSERT_TRUE(lock);
        // flock ties the lock to this opening of the file. The tool opens the file for itself, so
        // it meets the lock as any other process would.
        ASSERT_EQ(::flock(lock.fd(), LOCK_EX), 0);
        const Outcome outcome = run_tool(c.binary, c.words, dir.path());
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(directory_contents(dir.path()), before);
    }
}

// A lock file that is a symbolic link could make the run create or lock a
// file elsewhere.
TEST(Writing, TheLockFileIsNeverFollowed) {
    const TempDir dir;
    dir.write("OWN", "Mine\n");
    dir.write("a.cal", "03/01\tA day\n");
    // The link's target does not exist. Opening the lock file through the link with O_CREAT would
    // create it, which the check for "elsewhere" at the end would show.
    fs::create_symlink(dir.path() / "elsewhere", dir.path() / lock_file_name);
    const Outcome outcome = run_import({"--into", "OWN", "a.cal"}, dir.path());
    // The message gives the directory with its symbolic links resolved, so the expected path goes
    // through canonical too; the temporary directory may itself be reached through a link.
    EXPECT_EQ(outcome.err, "nivex-import: OWN: cannot take the lock " +
                               (fs::canonical(dir.path()) / lock_file_name).string() +
                               ": is a symbolic link; nothing written\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
    EXPECT_EQ(read_file(dir.path() / "OWN"), "Mine\n");
}

// `prepare` is a plain function pointer, so the lambdas in the table can capture nothing and get
// the directory as an argument. It runs once OWN and a.cal exist, and changes OWN into the case's
// target.
struct TargetCase {
    const char* name;
    void (*prepare)(const TempDir& dir);
    std::string err; // after "nivex-import: OWN: "
};

// A target that renaming would harm, or that would grow past what the tools
// read, is left as it is.
TEST(Writing, TargetsThatAreKeptAsTheyAre) {
    const TargetCase cases[] = {
        {"read_only",
         [](const TempDir& dir) { fs::permissions(dir.path() / "OWN", fs::perms(0444)); },
         "is read-only (mode 0444); nothing written\n"},
        {"hard_links",
         [](const TempDir& dir) { fs::create_hard_link(dir.path() / "OWN", dir.path() / "link"); },
         "has 2 hard links, and a copy renamed into its place would leave the other names with "
         "the old file; nothing written\n"},
        {"past_what_is_read",
         [](const TempDir& dir) {
             // Whole notes of 101 bytes fill the file up to the limit, '#' pads what remains, and
             // the last "\n" brings it to exactly largest_whole_file. The new line, "S0301     A
             // day\n", has 16 bytes, hence the limit plus 16 in the message.
             std::string full = "Mine\n";
             const std::string note = "# " + std::string(98, 'x') + "\n";
             while (full.size() + note.size() <= platform::largest_whole_file) full += note;
             // As large as a file the tools read may be, to the byte.
             full.resize(platform::largest_whole_file - 1, '#');
             dir.write("OWN", full + "\n");
         },
         "the lines would make it " + std::to_string(platform::largest_whole_file + 16) +
             " bytes, more than the 16 MiB the tools read; nothing written\n"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        dir.write("OWN", "Mine\n");
        dir.write("a.cal", "03/01\tA day\n");
        c.prepare(dir);
        // Read after `prepare`, so that the comparison starts from the file as the case set it up.
        const std::string before = read_file(dir.path() / "OWN");
        const Outcome outcome = run_import({"--into", "OWN", "a.cal"}, dir.path());
        EXPECT_EQ(outcome.err, "nivex-import: OWN: " + c.err);
        EXPECT_EQ(outcome.status, 1);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a failure,
        // and one case has a file of many megabytes.
        EXPECT_TRUE(read_file(dir.path() / "OWN") == before);
    }
}

// A copy made by root and renamed into place would belong to root, so the run has to carry over
// the owner, group and mode of the old file. The final stat goes by path and therefore sees the
// file that has the name after the run.
TEST(Writing, RootKeepsTheOwnerOfTheTarget) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody";
    const TempDir dir;
    const fs::path own = dir.write("OWN", "Mine\n");
    dir.write("a.cal", "03/01\tA day\n");
    ASSERT_EQ(::chown(own.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ::chmod(own.c_str(), 0640);
    const Outcome outcome = run_import({"--into", "OWN", "a.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    struct stat info {};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
    EXPECT_EQ(info.st_gid, nobody->pw_gid);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(own), "Mine\nS0301     A day\n");
}

// A run killed while its copy had the temporary name leaves it behind; the
// next run, holding the lock as that one did, clears it.
TEST(Writing, TheNextRunClearsAKilledRunsTemporary) {
    const TempDir dir;
    dir.write("OWN", "Mine\n");
    dir.write(".OWN.nivex-new", "Mine\nS0301     half of a killed run's copy\n");
    dir.write("a.cal", "03/01\tA day\n");
    const Outcome outcome = run_import({"--into", "OWN", "a.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Comparing the whole directory shows both that the temporary name is gone and that none of
    // its text got into OWN.
    EXPECT_EQ(directory_contents(dir.path()),
              (std::vector<std::pair<std::string, std::string>>{{"OWN", "Mine\nS0301     A day\n"},
                                                                {"a.cal", "03/01\tA day\n"}}));
}

// `err` holds the line about the crowded day without the "nivex-import: " before it; the loop adds
// that and the closing "nothing written" line.
struct CrowdedCase {
    const char* name;
    std::string own;
    std::string input; // a calendar(1) file
    std::string err;   // empty: the lines are added
};

// The day's lines as a run counts them: the file's own, those of every
// month, the later days of ranges, and the new ones.
TEST(Writing, CrowdedDaysAreRefusedBeforeWriting) {
    const std::string stops = " lines, where a run stops with error 3 after 100\n";
    // Each refused case comes to 101 lines on the day of the new entry. R0001 counts on the 1st of
    // every month, yet March alone is named, as the new line falls there. R06200630 runs from 20
    // to 30 June and so covers the 25th. The text of 100 characters takes two lines: 99 + 2 = 101.
    // With two weekdays, one day shows at most 60 + 1 = 61.
    const CrowdedCase cases[] = {
        {"file_holds_a_hundred", "Mine\n" + lines_of("R0101     n", 100), "01/01\tone more\n",
         "OWN: January 1: 101" + stops},
        {"every_month", "Mine\n" + lines_of("R0001     n", 100), "03/01\tone more\n",
         "OWN: March 1: 101" + stops},
        {"later_days_of_ranges", "Mine\n" + lines_of("R06200630 n", 100), "06/25\tone more\n",
         "OWN: June 25: 101" + stops},
        {"wrapped_lines", "Mine\n" + lines_of("R0101     n", 99),
         "01/01\t" + std::string(100, 'x') + "\n", "OWN: January 1: 101" + stops},
        {"a_hundred_fit", "Mine\n" + lines_of("R0101     n", 99), "01/01\tone more\n", ""},
        // Lines of one weekday count on every date, as a run may fall on it.
        {"weekday_lines", "Mine\n" + lines_of("R0101    1 n", 100), "01/01\tone more\n",
         "OWN: January 1: 101" + stops},
        // Lines of different weekdays are never shown on one day together.
        {"two_weekdays_fit", "Mine\n" + lines_of("R0101    1 n", 60) + lines_of("R0101    2 n", 60),
         "01/01\tone more\n", ""},
    };
    for (const CrowdedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        dir.write("OWN", c.own);
        dir.write("a.cal", c.input);
        const Outcome outcome = run_import({"--into", "OWN", "a.cal"}, dir.path());
        if (c.err.empty()) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            continue;
        }
        EXPECT_EQ(outcome.err, "nivex-import: " + c.err + "nivex-import: OWN: nothing written\n");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(read_file(dir.path() / "OWN"), c.own);
    }
}

TEST(Writing, AHundredAndOneMonthlyEventsAreRefused) {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    // Each event has its own UID and summary, so none can be dropped as a repeat of another.
    for (int i = 0; i < 101; ++i)
        ics += "BEGIN:VEVENT\r\nUID:m" + std::to_string(i) +
               "\r\nDTSTART;VALUE=DATE:20260115\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:Event " +
               std::to_string(i) + "\r\nEND:VEVENT\r\n";
    const TempDir dir;
    dir.write("monthly.ics", ics + "END:VCALENDAR\r\n");
    const Outcome outcome = run_import({"--into", "OWN", "monthly.ics"}, dir.path());
    // A monthly event counts on the 15th of all twelve months, so one run reports twelve crowded
    // days, in calendar order, before the closing line.
    std::string expected;
    for (const char* month : {"January", "February", "March", "April", "May", "June", "July",
                              "August", "September", "October", "November", "December"})
        expected += "nivex-import: OWN: " + std::string(month) +
                    " 15: 101 lines, where a run stops with error 3 after 100\n";
    EXPECT_EQ(outcome.err, expected + "nivex-import: OWN: nothing written\n");
    EXPECT_EQ(outcome.status, 1);
    // OWN did not exist before, so a refused run must not leave even a file with a title.
    EXPECT_FALSE(fs::exists(dir.path() / "OWN"));
}

TEST(Writing, RepeatsInTheInputAreNotAlreadyThere) {
    const TempDir dir;
    // "03/01" and "3/1" are the same date and give the same line. Three entries therefore make two
    // lines added and one repeated, and none counts as already there, since OWN is new.
    dir.write("a.cal", "03/01\tA day\n3/1\tA day\n03/02\tAnother\n");
    const Outcome outcome = run_import({"--into", "OWN", "a.cal"}, dir.path());
    EXPECT_EQ(outcome.err, "nivex-import: OWN: 2 lines added, 0 already there, 1 repeated in the "
                           "input\n");
    EXPECT_EQ(read_file(dir.path() / "OWN"),
              std::string(new_title) + "S0301     A day\r\nS0302     Another\r\n");
}

TEST(Writing, AheadRemindsOfBirthdaysAndAnniversaries) {
    const TempDir dir;
    dir.write("card.vcf", fixture("card-4.0.vcf"));
    // With 7 days the reminder runs from the 7th day before the event to the day before it: for 12
    // April, 12 - 7 = 5 to 11, written R04050411. Each reminder stands directly before its event's
    // line.
    const Outcome first = run_import({"--ahead", "7", "--into", "OWN", "card.vcf"}, dir.path());
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(read_file(dir.path() / "OWN"),
              std::string(new_title) +
                  "R02220228 Soon: Leap Day Lee's birthday on 29 February\r\n"
                  "B0229     Leap Day Lee\r\n"
                  "R04050411 Soon: Amara Nwosu's birthday on 12 April\r\n"
                  "B0412     Amara Nwosu\r\n"
                  "R06050611 Soon: Anniversary of Amara Nwosu, 2010 on 12 June\r\n"
                  "R0612     Anniversary of Amara Nwosu, 2010\r\n");
    // The same import in the short form of the option: three events with a reminder each make the
    // six lines that are already there. Just the start of the messages is compared, so others may
    // follow.
    const Outcome again = run_import({"-a7", "--into", "OWN", "card.vcf"}, dir.path());
    EXPECT_TRUE(again.err.starts_with("nivex-import: OWN: 0 lines added, 6 already there\n"))
        << again.err;
    // 32 is one past the largest number allowed. A wrong argument ends with status 2, unlike the
    // status 1 of a refused write.
    const Outcome wrong = run_import({"--ahead", "32", "card.vcf"}, dir.path());
    EXPECT_EQ(wrong.err, "nivex-import: --ahead takes a number of days from 1 to 31, not '32'\n"
                         "Try 'nivex-import --help' for more information.\n");
    EXPECT_EQ(wrong.status, 2);
}

// Before a birthday early in January the reminder runs across the new year,
// and the month files of both years hold it.
TEST(Writing, AheadAcrossTheNewYear) {
    const TempDir dir;
    dir.write("b.cal", "01/03\tJan Kowalski, 1960\n");
    const Outcome outcome = run_import({"-kB", "--ahead=7", "b.cal"}, dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Seven days before 3 January is 27 December, and the day before it is 2 January, so the
    // range's end, 0102, is smaller than its start, 1227. The birth year stays in the birthday's
    // own line.
    const std::string soon = "R12270102 Soon: Jan Kowalski's birthday on 3 January\r\n";
    EXPECT_NE(read_file(dir.path() / "NIVEX.DEC").find(soon), std::string::npos);
    EXPECT_EQ(read_file(dir.path() / "NIVEX.JAN"),
              "NIVEX birthdays for January, imported from calendar files\r\n" + soon +
                  "B01031960 Jan Kowalski\r\n");
    // 30 December lies inside the range that wraps round the year's end, so the report must show
    // the reminder, with three blanks before its text.
    const Outcome run = run_nivex({"2026-12-30 09:00:00", {"N"}, dir.path(), {}, ""});
    EXPECT_NE(run.out.find("\n   Soon: Jan Kowalski's birthday on 3 January\r\n"),
              std::string::npos)
        << run.out;
}

} // namespace
} // namespace nivex::testing
