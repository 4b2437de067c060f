/*
 * Checks the line that fail_with writes and the status it exits with. As the call ends the
 * process, each case runs in a child whose standard output is turned into a scratch file, which
 * the parent then compares with the expected text.
 */
#include "console/errors.hpp"
#include "tests/support/capture.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace nivex {
namespace {

struct ReportCase {
    // A code without a message of its own, such as 100 or -1, is reported as code 0.
    std::int16_t code;
    // Follows the message after one space, which is written even when this is empty.
    const char* extra;
    std::string expected;
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << "code " << c.code;
}

class ErrorReportDeathTest : public ::testing::TestWithParam<ReportCase> {};

// The report line goes to standard output; the dying child writes it into a file.
TEST_P(ErrorReportDeathTest, WritesOneLineAndExitsWithOne) {
    const ReportCase& c = GetParam();
    const testing::TempDir dir;
    const auto file = dir.path() / "out";
    EXPECT_EXIT(
        {
            ::dup2(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            fail_with(c.code, c.extra);
        },
        ::testing::ExitedWithCode(1), "");
    // EXPECT_EXIT has waited for the child to end, so the file is complete by now.
    EXPECT_EQ(testing::read_file(file), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorReportDeathTest,
    ::testing::Values(
        ReportCase{0, "x", "\r\nNIV000: Impossible error message. x\r\n"},
        ReportCase{100, "", "\r\nNIV000: Impossible error message. \r\n"},
        ReportCase{-1, "", "\r\nNIV000: Impossible error message. \r\n"},
        ReportCase{5, "", "\r\nNIV005: Would you believe I can't open myself(NIVEX.EXE)? \r\n"},
        ReportCase{7, "C:\\DATA\\NIVEX.JUN",
                   "\r\nNIV007: Unable to open file C:\\DATA\\NIVEX.JUN\r\n"},
        ReportCase{8, "", "\r\nNIV008: " + std::string(banner) + " \r\n"}));

} // namespace
} // namespace nivex
