#include "app/run.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "tests/support/capture.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace nivex {
namespace {

// Stores `lines` as matches for Sunday 2026-06-28 and returns the report.
std::string report_of(std::initializer_list<std::string_view> lines) {
    reset_run_records();
    testing::report_on({.year = 2026, .month = 6, .day = 28});
    line_count = 4;
    for (const std::string_view line : lines) store_match(line);
    return testing::capture_stdout([] { print_report(false, [] { return fixed_page; }); });
}

// Columns 5 and 6 decide whether a line has a year: "  14" there makes it plain. The text starts
// at column 10 and keeps its carriage return, which is why the birthday, stored without one, ends
// in a bare line feed.
TEST(ReportForms, ChosenByFlagYearAndKind) {
    EXPECT_EQ(report_of({
                  "S06281914 dated\r",
                  "S0628    Ccontinued\r",
                  "S0628  14 no year in columns 5 and 6\r",
                  "R06280630 a reminder shows only its text\r",
                  "S06281914xother flag with a year writes nothing\r",
                  "S0628  19xother flag without a year is plain\r",
                  "B06281900 birthday",
                  "b0628     no section\r",
                  "S062819141on the weekday, with a year: nothing\r",
              }),
              "\nHappy Birthday to...\r\n"
              "   In 1900 birthday\n"
              "\nOn this day...\r\n"
              "   In 1914 dated\r\n"
              "           continued\r\n"
              "   no year in columns 5 and 6\r\n"
              "   other flag without a year is plain\r\n"
              "\nAnd remember...\r\n"
              "   a reminder shows only its text\r\n");
}

// "S062819" has only half a year, and just those two digits are written. In "R0628\r" the carriage
// return stands in column 5, before the text, so it is not printed.
TEST(ReportForms, ShortLinesReadNothingPastTheirEnd) {
    EXPECT_EQ(report_of({"S0628", "S062819", "R0628\r"}), "\nOn this day...\r\n"
                                                          "   \n"
                                                          "   In 19\n"
                                                          "\nAnd remember...\r\n"
                                                          "   \n");
}

// A heading is written only with its section, so these two matches leave the output empty.
TEST(ReportForms, OnlyOtherKindsWriteNothing) {
    EXPECT_EQ(report_of({"b0628     lower case", "X0628     unknown"}), "");
}

TEST(PageSize, TerminalRowsCountFromTenToTwentySeven) {
    struct Case {
        int rows, columns;
        int last_count;
        std::size_t wraps_at;
    };
    for (const Case& c : std::initializer_list<Case>{
             {27, 80, 22, 80}, // the fixed page
             {100, 132, 22, 132},
             {0, 0, 22, 80}, // a terminal that tells no size
             {26, 80, 21, 80},
             {24, 80, 19, 80},
             {25, 40, 20, 40},
             {10, 80, 5, 80},
             {9, 80, 5, 80},
             {24, 23, 19, 23},
             {24, 22, 18, 22}, // the prompt wraps onto a second row
             {1, 1, 0, 1},
         }) {
        const Page page = terminal_page(c.rows, c.columns);
        EXPECT_EQ(page.last_count, c.last_count) << c.rows << "x" << c.columns;
        EXPECT_EQ(page.columns, c.wraps_at) << c.rows << "x" << c.columns;
    }
    EXPECT_EQ(fixed_page.last_count, 22);
}

TEST(PageSize, ExtraRowsOfWideLines) {
    struct Case {
        std::size_t width;
        Page page;
        int extra;
    };
    for (const Case& c : std::initializer_list<Case>{
             {80, {19, 80}, 0}, // the cursor waits at the last column for the line feed
             {81, {19, 80}, 1},
             {160, {19, 80}, 1},
             {161, {19, 80}, 2},
             {0, {19, 80}, 0},
             {1000, fixed_page, 0}, // a file or a pipe wraps nothing
             {1000, {5, 10}, 6},    // taller than the page: one page
         })
        EXPECT_EQ(extra_rows(c.width, c.page), c.extra) << c.width << " in " << c.page.columns;
}

// The pages a fake terminal gives, one at each page start; the last stays.
std::vector<Page> pages_given;
std::size_t pages_read = 0;
Page next_page() {
    const Page page = pages_given[std::min(pages_read, pages_given.size() - 1)];
    ++pages_read;
    return page;
}

// `count` lines of kind `kind`, each printed `width` columns wide.
struct LineRun {
    char kind;
    int count;
    std::size_t width;
};

// Line n's text is its number and enough x to make it `width` columns wide
// with the plain form's three blanks.
std::string numbered_line(char kind, int n, std::size_t width) {
    std::string text = std::to_string(n);
    if (n < 10) text.insert(text.begin(), '0');
    text.resize(width - plain_lead.size(), 'x');
    return std::string(1, kind) + "0628     " + text + "\r";
}

// A report read back as what matters to its pages: headers as their kind
// letter, lines as runs of their numbers ("1-17"), prompts as "|".
std::string layout_of(std::string_view out) {
    constexpr std::string_view prompt = "\r\nPress SPACE for more...\r\n";
    std::string layout;
    int first = 0, last = 0;
    const auto end_run = [&] {
        if (first == 0) return;
        layout.append(" ").append(std::to_string(first));
        if (last > first) layout.append("-").append(std::to_string(last));
        first = 0;
    };
    while (!out.empty()) {
        if (out.starts_with(prompt)) {
            end_run();
            layout += " |";
            out.remove_prefix(prompt.size());
            continue;
        }
        const std::size_t end = out.find('\n', 1) + 1;
        const std::string_view piece = out.substr(0, end);
        out.remove_prefix(end);
        if (piece.starts_with('\n')) {
            end_run();
            layout += std::string(" ") + (piece[1] == 'H' ? 'B' : piece[1] == 'O' ? 'S' : 'R');
            continue;
        }
        const int n = std::stoi(std::string(piece.substr(plain_lead.size())));
        if (first != 0 && n == last + 1) {
            last = n;
        } else {
            end_run();
            first = last = n;
        }
    }
    end_run();
    return layout.substr(1);
}

// A key wait at end of input returns at once.
std::string paged_report(const std::vector<Page>& pages, const std::vector<LineRun>& runs) {
    reset_run_records();
    testing::report_on({.year = 2026, .month = 6, .day = 28});
    line_count = 4;
    int n = 0;
    for (const LineRun& run : runs)
        for (int i = 0; i < run.count; ++i) store_match(numbered_line(run.kind, ++n, run.width));
    pages_given = pages;
    pages_read = 0;
    const int keys = ::dup(0);
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, 0);
    ::close(nothing);
    const std::string out = testing::capture_stdout([] { print_report(true, next_page); });
    ::dup2(keys, 0);
    ::close(keys);
    return out;
}

Page at(int rows, int columns) {
    return terminal_page(rows, columns);
}

// Where the prompts fall, for terminals of a given size, with the size read
// anew at each page start. On every later page the lines after a prompt and
// the next prompt fill the rows, and every line is on the screen at the
// prompt after it (at the end, at the shell's prompt).
TEST(PageRule, WhereThePromptsFall) {
    struct Case {
        const char* name;
        std::vector<Page> pages;
        std::vector<LineRun> runs;
        std::string layout;
    };
    const std::vector<Case> cases{
        {"fixed page", {fixed_page}, {{'S', 100, 20}}, "S 1-17 | 18-41 | 42-65 | 66-89 | 90-100"},
        {"27 rows: the fixed page",
         {at(27, 80)},
         {{'S', 100, 20}},
         "S 1-17 | 18-41 | 42-65 | 66-89 | 90-100"},
        {"30 rows count as 27", {at(30, 80)}, {{'R', 40, 20}}, "R 1-17 | 18-40"},
        {"25 rows", {at(25, 80)}, {{'R', 40, 20}}, "R 1-15 | 16-37 | 38-40"},
        {"24 rows", {at(24, 80)}, {{'R', 40, 20}}, "R 1-14 | 15-35 | 36-40"},
        {"10 rows: the header alone on the first page",
         {at(10, 80)},
         {{'R', 40, 20}},
         "R | 1-7 | 8-14 | 15-21 | 22-28 | 29-35 | 36-40"},
        {"5 rows count as 10", {at(5, 80)}, {{'R', 16, 20}}, "R | 1-7 | 8-14 | 15-16"},
        {"27 rows: a header late on a page stays where it always was",
         {at(27, 80)},
         {{'B', 17, 20}, {'S', 2, 20}},
         "B 1-17 S | 18-19"},
        {"24 rows: a header late on a page goes to the next",
         {at(24, 80)},
         {{'B', 14, 20}, {'S', 2, 20}},
         "B 1-14 | S 15-16"},
        {"24 rows: room for a header",
         {at(24, 80)},
         {{'B', 12, 20}, {'S', 2, 20}},
         "B 1-12 S | 13-14"},
        {"lines as wide as the terminal take one row",
         {at(24, 80)},
         {{'R', 40, 80}},
         "R 1-14 | 15-35 | 36-40"},
        {"lines of two rows at 40 columns",
         {at(24, 40)},
         {{'R', 40, 41}},
         "R 1-7 | 8-17 | 18-27 | 28-37 | 38-40"},
        {"lines of three rows", {at(24, 40)}, {{'R', 12, 81}}, "R 1-4 | 5-11 | 12"},
        {"a line taller than the page has a page of its own",
         {at(10, 30)},
         {{'R', 1, 40}, {'R', 1, 400}, {'R', 2, 20}},
         "R | 1 | 2 | 3-4"},
        {"20 columns: the prompt takes two rows",
         {at(24, 20)},
         {{'R', 40, 18}},
         "R 1-13 | 14-33 | 34-40"},
        {"a resized window counts from the next page",
         {at(24, 80), at(10, 80), at(27, 80)},
         {{'R', 50, 20}},
         "R 1-14 | 15-21 | 22-45 | 46-50"},
        {"without a terminal, nothing wraps", {fixed_page}, {{'R', 40, 200}}, "R 1-17 | 18-40"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout_of(paged_report(c.pages, c.runs)), c.layout) << c.name;
}

TEST(PageRule, OutputToAFileHasTheFixedPage) {
    Page page{};
    testing::capture_stdout([&] { page = output_page(); });
    EXPECT_EQ(page.last_count, fixed_page.last_count);
    EXPECT_EQ(page.columns, fixed_page.columns);
}

} // namespace
} // namespace nivex
