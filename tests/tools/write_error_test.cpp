// The tools' standard output on a full disk or closed: a report, a help or a
// version text that does not get there is a failure of its own.
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivex::testing {
namespace {

struct WriteCase {
    const char* name;
    const char* binary;
    const char* redirection; // of standard output, in sh's words
    std::vector<std::string> args;
    std::string err;
    int status;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

// Many lines that each give a report: more than one buffer of it, so that a
// write fails while the check goes on.
std::string many_faults() {
    std::string bytes = "Title\n";
    for (int i = 0; i < 500; ++i) bytes += "X0101     never shown\n";
    return bytes;
}

class StandardOutput : public ::testing::TestWithParam<WriteCase> {};

TEST_P(StandardOutput, AWriteThatFailsEndsWithStatus1) {
    const WriteCase& c = GetParam();
    const TempDir dir;
    dir.write("clean.own", "Title\nB0101     Anna\n");
    dir.write("faulty.own", "Title\nX0101     never shown\n");
    dir.write("many.own", many_faults());
    std::vector<std::string> words{"-c", std::string("exec \"$0\" \"$@\" ") + c.redirection,
                                   c.binary};
    words.insert(words.end(), c.args.begin(), c.args.end());
    const Outcome outcome = run_program(
        "/bin/sh", {.fake_time = "", .words = words, .cwd = dir.path(), .env = {}, .input = ""});
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.status, c.status);
}

constexpr const char* check = NIVEX_CHECK_BINARY;
constexpr const char* import = NIVEX_IMPORT_BINARY;
constexpr const char* add = NIVEX_ADD_BINARY;
const std::string check_full = "nivex-check: write error: No space left on device\n";
const std::string import_full = "nivex-import: write error: No space left on device\n";
const std::string check_closed = "nivex-check: write error: Bad file descriptor\n";
const std::string import_closed = "nivex-import: write error: Bad file descriptor\n";
const std::string add_full = "nivex-add: write error: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Tools, StandardOutput,
    ::testing::Values(
        WriteCase{"check_help_full", check, ">/dev/full", {"--help"}, check_full, 1},
        WriteCase{"check_version_full", check, ">/dev/full", {"--version"}, check_full, 1},
        // The report's status is 1 anyway; the message says why nothing shows.
        WriteCase{"check_report_full", check, ">/dev/full", {"faulty.own"}, check_full, 1},
        WriteCase{"check_long_report_full", check, ">/dev/full", {"many.own"}, check_full, 1},
        WriteCase{"check_version_closed", check, ">&-", {"--version"}, check_closed, 1},
        // Nothing to write: nothing fails.
        WriteCase{"check_clean_file_full", check, ">/dev/full", {"clean.own"}, "", 0},
        WriteCase{"check_clean_file_closed", check, ">&-", {"clean.own"}, "", 0},
        WriteCase{"import_help_full", import, ">/dev/full", {"--help"}, import_full, 1},
        WriteCase{"import_version_full", import, ">/dev/full", {"--version"}, import_full, 1},
        WriteCase{"import_version_closed", import, ">&-", {"--version"}, import_closed, 1},
        WriteCase{"add_help_full", add, ">/dev/full", {"--help"}, add_full, 1},
        WriteCase{"add_version_full", add, ">/dev/full", {"--version"}, add_full, 1},
        // The lines added are printed, so a failure to print them fails the run.
        WriteCase{"add_line_full",
                  add,
                  ">/dev/full",
                  {"--file", "clean.own", "0102", "Call"},
                  add_full,
                  1}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace nivex::testing
