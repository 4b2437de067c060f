// nivex-import where the file system or its input is against it: month files
// that exist but cannot be listed, files that appear while it writes, deep
// or odd includes, huge inputs and signals while it writes.
#include "calendar/date_context.hpp"
#include "platform/atomic_write.hpp"
#include "tests/tools/run_tool.hpp"
#include "tools/import/source.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// Ids that no user and no group of the machine has, from this one up: the
// tests run as them, so that they make no user and leave none behind.
std::vector<uid_t> free_ids(std::size_t count) {
    std::vector<uid_t> ids;
    for (uid_t id = 61000; id < 62000 && ids.size() < count; ++id)
        if (!::getpwuid(id) && !::getgrgid(id)) ids.push_back(id);
    return ids;
}

// A user without privileges to run as: this one, or, for root, an id of no
// user and no group. False with the reason when there is none.
bool unprivileged_user(uid_t& uid, gid_t& gid, std::string& why) {
    if (::geteuid() != 0) {
        uid = ::geteuid();
        gid = ::getegid();
        return true;
    }
    const std::vector<uid_t> ids = free_ids(1);
    if (ids.empty()) {
        why = "no id free of users and groups";
        return false;
    }
    uid = ids[0];
    gid = ids[0];
    return true;
}

// The directory and everything in it made the user's own.
void give_to(const fs::path& dir, uid_t uid, gid_t gid) {
    ASSERT_EQ(::chown(dir.c_str(), uid, gid), 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0);
}

Outcome run_as(uid_t uid, gid_t gid, const char* binary, const std::vector<std::string>& args,
               const fs::path& cwd) {
    if (::geteuid() != 0) return run_tool(binary, args, cwd);
    std::vector<std::string> words{"--reuid=" + std::to_string(uid),
                                   "--regid=" + std::to_string(gid), "--clear-groups", binary};
    words.insert(words.end(), args.begin(), args.end());
    return run_tool("/usr/bin/setpriv", words, cwd);
}

Outcome run_import_as(uid_t uid, gid_t gid, const std::vector<std::string>& args,
                      const fs::path& cwd) {
    return run_as(uid, gid, NIVEX_IMPORT_BINARY, args, cwd);
}

std::string month_name_of(int month) {
    return "NIVEX." + std::string(month_abbreviations[month]);
}

// Write and search but no read: the names can be looked up, not listed, so
// only a month file of the exact name is there, for the program and the
// importer alike.
TEST(ImportSafety, InADirectoryThatCannotBeListedOnlyTheExactNameCounts) {
    uid_t uid;
    gid_t gid;
    std::string why;
    if (!unprivileged_user(uid, gid, why)) GTEST_SKIP() << why;
    const TempDir dir;
    dir.write("a.cal", "01/15\tImported January\n03/15\tThe Ides of March\n");
    dir.write("out/nivex.jan", "mine\r\nS0115     lower-case January\r\n");
    dir.write("out/NIVEX.MAR", "mine\r\nS0315     my March\r\n");
    give_to(dir.path(), uid, gid);
    fs::permissions(dir.path() / "out", fs::perms(0311));
    const auto nivex_on = [&](const char* day) {
        return run_as(uid, gid, NIVEX_BINARY, {"NOPAUSE", "DIR", "out/", day}, dir.path()).out;
    };
    EXPECT_NE(nivex_on("0115").find("NIV007: Unable to open file out/\\NIVEX.JAN"),
              std::string::npos);
    EXPECT_NE(nivex_on("0315").find("my March"), std::string::npos);

    const Outcome refused = run_import_as(uid, gid, {"--out", "out", "a.cal"}, dir.path());
    EXPECT_EQ(refused.err, "nivex-import: out/NIVEX.MAR exists\n"
                           "nivex-import: nothing written; --force replaces the month files "
                           "that exist\n");
    EXPECT_EQ(refused.status, 1);
    const Outcome forced =
        run_import_as(uid, gid, {"--out", "out", "--force", "a.cal"}, dir.path());
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The run reads what the import wrote, under the names it looked up.
    EXPECT_NE(nivex_on("0115").find("Imported January"), std::string::npos);
    EXPECT_NE(nivex_on("0315").find("The Ides of March"), std::string::npos);
    fs::permissions(dir.path() / "out", fs::perms(0700));
    EXPECT_EQ(read_file(dir.path() / "out/nivex.jan"), "mine\r\nS0115     lower-case January\r\n");
    EXPECT_EQ(directory_contents(dir.path() / "out").size(), 13u);
}

// A directory that several users write, as /tmp is: the lock that one made,
// whatever the umask, is the others' to take too; one that none but its
// owner may open is refused with the owner named.
TEST(ImportSafety, ALockIsSharedWithTheOtherUsersOfADirectory) {
    if (::geteuid() != 0) GTEST_SKIP() << "two users are needed, which only root can be";
    const std::vector<uid_t> ids = free_ids(2);
    if (ids.size() < 2) GTEST_SKIP() << "no two ids free of users and groups";
    const TempDir dir;
    const fs::path shared = dir.path() / "shared";
    dir.write("shared/a.cal", "05/01\tThe first user's\n");
    dir.write("shared/b.cal", "05/02\tThe second user's\n");
    fs::permissions(shared, fs::perms(01777));
    const Outcome first = run_as(
        ids[0], ids[0], "/bin/sh",
        {"-c", "umask 077 && exec " + std::string(NIVEX_IMPORT_BINARY) + " --into A.OWN a.cal"},
        shared);
    EXPECT_EQ(first.status, 0) << first.err;
    struct stat lock {};
    ASSERT_EQ(::lstat((shared / lock_file_name).c_str(), &lock), 0);
    EXPECT_EQ(lock.st_uid, ids[0]);
    EXPECT_EQ(lock.st_mode & 0777, 0644u);
    const Outcome second = run_import_as(ids[1], ids[1], {"--into", "B.OWN", "b.cal"}, shared);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(fs::exists(shared / "B.OWN"));

    fs::permissions(shared / lock_file_name, fs::perms(0600));
    const Outcome refused = run_import_as(ids[1], ids[1], {"--into", "B.OWN", "a.cal"}, shared);
    EXPECT_EQ(refused.err, "nivex-import: B.OWN: cannot take the lock ./.nivex.lock: Permission "
                           "denied; the lock belongs to uid " +
                               std::to_string(ids[0]) + "; nothing written\n");
    EXPECT_EQ(refused.status, 1);
}

struct UnsearchableCase {
    const char* name;
    const char* binary;
    std::vector<std::string> args; // in the test's directory
    std::string err;               // {D} for the data directory
};

std::string with_data(std::string text, const std::string& data) {
    for (std::size_t at; (at = text.find("{D}")) != std::string::npos;) text.replace(at, 3, data);
    return text;
}

// Neither listed nor searched: nothing can be told, so nothing is written.
// A name looked up there is refused for want of permission, not taken for
// missing: --out stops at its lock, the personal file at its lookup.
TEST(ImportSafety, ADirectoryThatCannotBeSearchedStopsTheImport) {
    uid_t uid;
    gid_t gid;
    std::string why;
    if (!unprivileged_user(uid, gid, why)) GTEST_SKIP() << why;
    const UnsearchableCase cases[] = {
        {"month_files",
         NIVEX_IMPORT_BINARY,
         {"--out", "{D}", "--force", "a.cal"},
         "nivex-import: {D}: cannot take the lock {D}/.nivex.lock: Permission denied; nothing "
         "written\n"},
        {"synced_personal_file",
         NIVEX_IMPORT_BINARY,
         {"--sync", "a.cal"},
         "nivex-import: {D}: NIVEX.OWN: Permission denied\n"},
        {"added_personal_file",
         NIVEX_ADD_BINARY,
         {"0315", "Ides"},
         "nivex-add: {D}: NIVEX.OWN: Permission denied\n"},
    };
    for (const UnsearchableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string data = (dir.path() / "D").string();
        dir.write("a.cal", "03/15\tThe Ides of March\n");
        dir.write("D/NIVEX.OWN", "mine\r\n");
        dir.write("D/NIVEX.MAR", "mine\r\n");
        dir.write("config/nivex/data-dir", data + "\n");
        give_to(dir.path(), uid, gid);
        fs::permissions(dir.path() / "D", fs::perms(0600));
        std::vector<std::string> words{"HOME=" + dir.path().string(),
                                       "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                                       c.binary};
        for (const std::string& arg : c.args) words.push_back(with_data(arg, data));
        const Outcome outcome = run_as(uid, gid, "/usr/bin/env", words, dir.path());
        EXPECT_EQ(outcome.err, with_data(c.err, data));
        EXPECT_EQ(outcome.status, 1);
        fs::permissions(dir.path() / "D", fs::perms(0700));
        EXPECT_EQ(read_file(dir.path() / "D/NIVEX.OWN"), "mine\r\n");
        EXPECT_EQ(read_file(dir.path() / "D/NIVEX.MAR"), "mine\r\n");
    }
}

// What is checked for and what is named are a moment apart.
TEST(ImportSafety, AFileThatAppearsBeforeItIsNamedIsKept) {
    const TempDir dir;
    const std::string path = (dir.path() / "NIVEX.JAN").string();
    const std::string other = (dir.path() / "NIVEX.FEB").string();
    std::array<platform::PendingFile, 2> files;
    std::string why;
    ASSERT_TRUE(
        platform::prepare_file(other, "new February\r\n", platform::Existing::keep, files[0], why));
    ASSERT_TRUE(
        platform::prepare_file(path, "new January\r\n", platform::Existing::keep, files[1], why));
    dir.write("NIVEX.JAN", "appeared meanwhile\r\n");
    std::size_t failed = 9;
    EXPECT_FALSE(platform::name_files(files, why, failed));
    EXPECT_EQ(why, "File exists");
    EXPECT_EQ(failed, 1u);
    // The one named before is taken back; nothing else is left.
    EXPECT_EQ(directory_contents(dir.path()), (std::vector<std::pair<std::string, std::string>>{
                                                  {"NIVEX.JAN", "appeared meanwhile\r\n"}}));
}

TEST(ImportSafety, AReplacedFileKeepsItsMode) {
    const TempDir dir;
    const fs::path path = dir.write("NIVEX.JAN", "old\r\n");
    fs::permissions(path, fs::perms(0640));
    std::string why;
    ASSERT_TRUE(
        platform::write_file_at_once(path.string(), "new\r\n", platform::Existing::replace, why))
        << why;
    EXPECT_EQ(read_file(path), "new\r\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(directory_contents(dir.path()).size(), 1u);
}

// A chain of includes is followed so deep, then stopped with the file where it stops.
TEST(ImportSafety, IncludesNestOnlySoDeep) {
    for (const int depth : {tools::deepest_include, 10000}) {
        const TempDir dir;
        for (int i = 0; i < depth; ++i)
            dir.write(std::to_string(i) + ".cal",
                      "#include \"" + std::to_string(i + 1) + ".cal\"\n");
        dir.write(std::to_string(depth) + ".cal", "05/01\tAt the end of the chain\n");
        const Outcome outcome = run_import({"0.cal"}, dir.path());
        if (depth == tools::deepest_include) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            continue;
        }
        EXPECT_EQ(outcome.err, "./32.cal:1: error: #include nested more than 32 deep; \"33.cal\" "
                               "is not read\n"
                               "nivex-import: nothing written\n");
        EXPECT_EQ(outcome.status, 1);
    }
}

TEST(ImportSafety, AnIncludedDirectoryOrDeviceIsToldForWhatItIs) {
    const TempDir dir;
    fs::create_directory(dir.path() / "sub");
    dir.write("main.cal", "#include \"sub\"\n#include </dev/null>\n#include \"a\x1b[2J\"\n"
                          "05/01\tkept\n");
    const Outcome outcome = run_import({"main.cal"}, dir.path());
    EXPECT_EQ(outcome.err, "main.cal:1: error: cannot read ./sub: is a directory\n"
                           "main.cal:2: error: cannot read /dev/null: is a character device\n"
                           "main.cal:3: error: cannot find the included file \"a\\x1b[2J\"\n"
                           "nivex-import: nothing written\n");
    EXPECT_EQ(outcome.status, 1);
}

// A sparse file far past the limit, under an address space far below it.
TEST(ImportSafety, AnInputPastTheLimitIsRefused) {
    const TempDir dir;
    const fs::path big = dir.write("big.cal", "05/01\tfirst\n");
    fs::resize_file(big, std::uintmax_t{4500} << 20);
    std::vector<std::string> words{NIVEX_IMPORT_BINARY, "big.cal"};
#if !defined(__SANITIZE_ADDRESS__)
    words.insert(words.begin(), "--as=400000000");
#else
    words.insert(words.begin(), "--as=unlimited");
#endif
    const Outcome outcome = run_tool("/usr/bin/prlimit", words, dir.path());
    EXPECT_EQ(outcome.err, "big.cal: error: cannot be read: is larger than 16 MiB, more than a "
                           "calendar or event file holds\n"
                           "nivex-import: nothing written\n");
    EXPECT_EQ(outcome.status, 1);
}

// Whenever the signal comes, the month files are all old or all new, and no
// temporary file is left.
TEST(ImportSafety, ASignalWhileWritingLeavesNothingBehind) {
    const TempDir dir;
    std::string calendar;
    // As many lines a day as a run may show.
    for (int i = 0; i < 33600; ++i)
        calendar += std::to_string(i % 12 + 1) + "/" + std::to_string(i / 12 % 28 + 1) +
                    "\tAn entry of one line, number " + std::to_string(i) + "\n";
    dir.write("big.cal", calendar);
    for (int month = 1; month <= 12; ++month) dir.write("out/" + month_name_of(month), "old\r\n");
    const Outcome first = run_import({"--out", "out", "--force", "big.cal"}, dir.path());
    ASSERT_EQ(first.status, 0) << first.err;
    const auto complete = directory_contents(dir.path() / "out");
    for (int round = 0; round < 40; ++round) {
        for (int month = 1; month <= 12; ++month)
            dir.write("out/" + month_name_of(month), "old\r\n");
        const auto old = directory_contents(dir.path() / "out");
        const pid_t child = ::fork();
        if (child == 0) {
            ::chdir(dir.path().c_str());
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execl(NIVEX_IMPORT_BINARY, NIVEX_IMPORT_BINARY, "--out", "out", "--force", "big.cal",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Spread over the run, which reads, sorts and then writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 5));
        ::kill(child, round % 2 ? SIGTERM : SIGINT);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto now = directory_contents(dir.path() / "out");
        EXPECT_TRUE(now == old || now == complete)
            << "round " << round << ": " << now.size() << " files";
    }
}

} // namespace
} // namespace nivex::testing
