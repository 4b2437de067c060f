// nivex-check: reports the lines of event files that a run would misbehave on.
#include "platform/whole_reads.hpp"
#include "tools/check/checks.hpp"
#include "tools/check/day_counts.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/escape.hpp"
#include "tools/common/tool_main.hpp"

#include "calendar/date_context.hpp"

#include <algorithm>
#include <cstdio>
#include <getopt.h>
#include <string>

namespace nivex::tools {

namespace {

// Printed as it stands by -h, so the limit of 100 lines and the exit statuses written here are
// plain text that has to be kept in step with the code by hand.
constexpr const char* help_text =
    "Usage: nivex-check [OPTION]... FILE...\n"
    "Report every line of the NIVEX event files FILE... that a run would\n"
    "misbehave on, one line each: FILE:LINE:COLUMN: error|warning: message.\n"
    "\n"
    "A file named like a month file (NIVEX.JAN ... NIVEX.DEC, in any case and\n"
    "under any base name) is checked for the runs of its own month; any other\n"
    "file, such as NIVEX.OWN, for runs in every month of a leap and a common year.\n"
    "The personal file NIVEX.OWN and the month files beside it are read together\n"
    "by a run, so a day's lines are counted in both: a day that they give more\n"
    "lines than a run holds (100) is an error of each.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when no line has an error (warnings allowed), 1 when one has\n"
    "or a file cannot be read, 2 for a wrong command line.\n";

constexpr std::string_view program_name = "nivex-check";

// Each long option returns the letter of its short form, so both reach the same case in
// check_main. The entry of nulls ends the table; getopt_long would read past the array without it.
constexpr option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

const char* severity_word(Severity severity) {
    return severity == Severity::error ? "error" : "warning";
}

// Writes by length and not through a format, so a '%' in a file name or message is printed as it
// is.
void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// 1 when the file, with those a run reads together with it, gives a day
// more lines than a run holds, which the file alone does not; each day is told.
int crowded_together(const std::string& path, const std::string& shown_path) {
    // Entry 0 is the file being checked, and read_together_with appends its partners behind it.
    // crowded_day_problems relies on that place to name just the other files.
    std::vector<EventFile> together(1);
    std::string why;
    if (!platform::read_whole_file(path, together[0].bytes, why) ||
        !read_together_with(path, together, why)) {
        print_line(shown_path +
                   ": error: the lines of each day cannot be counted: " + escaped(why) + "\n");
        // A day count that could not be made fails the file like an error does, so the exit status
        // never claims more than was checked.
        return 1;
    }
    // With no partner the joint counts would equal those of the file alone, and there would be
    // nothing new to tell.
    if (together.size() == 1) return 0;
    // The path has to be set before the joint count, which takes it as the file's name to decide
    // in which month the file is read.
    together[0].path = path;
    std::vector<std::string> alone;
    // The colon closes the day number: without it "June 2" would also match the start of "June 28:
    // 103 lines" and hide that day.
    for (const CrowdedDay& day : crowded_days(path, together[0].bytes))
        alone.push_back(std::string(month_name(day.month)) + " " + std::to_string(day.day) + ":");
    int crowded = 0;
    for (const std::string& problem : crowded_day_problems(together)) {
        const bool told = std::any_of(alone.begin(), alone.end(), [&](const std::string& day) {
            return problem.starts_with(day);
        });
        // A day that the file crowds by itself is left out here, even when a partner adds more
        // lines to it.
        if (told) continue;
        print_line(shown_path + ": error: " + escaped(problem) + "\n");
        crowded = 1;
    }
    return crowded;
}

// 1 when the file has an error or cannot be read.
int check_one(const std::string& path) {
    // The escaped form is for printing only; opening and reading go on with the raw path.
    const std::string shown_path = escaped(path);
    platform::FileHandle file;
    std::string why;
    if (!platform::open_regular_file(path, file, why)) {
        print_line(shown_path + ": error: cannot be read: " + why + "\n");
        return 1;
    }
    int errors = 0;
    // Holds the handle by reference, so `file` must stay open until check_event_file returns.
    const auto read = [&file](std::span<char> into) { return platform::read_bytes(file, into); };
    check_event_file(path, read, [&](const Diagnostic& d) {
        print_line(shown_path + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) +
                   ": " + severity_word(d.severity) + ": " + escaped(d.message) + "\n");
        // Adds 1 for an error and 0 for a warning, so warnings alone leave the file's status at 0.
        errors += d.severity == Severity::error;
    });
    // The joint count runs only when the file has no error of its own, since || stops at the first
    // true side.
    return errors > 0 || crowded_together(path, shown_path);
}

} // namespace

int check_main(int argc, char** argv) {
    opterr = 0; // the problems are told in this tool's own words
    for (;;) {
        const int option = ::getopt_long(argc, argv, "hV", long_options, nullptr);
        if (option == -1) break;
        switch (option) {
        case 'h':
            std::fputs(help_text, stdout);
            return 0;
        case 'V':
            std::puts("nivex-check (NIVEX) " NIVEX_VERSION);
            return 0;
        default:
            return usage_error(program_name, option_problem(option, argv));
        }
    }
    if (optind >= argc) return usage_error(program_name, "no event file named");
    int failed = 0;
    // Unlike ||, |= still calls check_one after a failure, so each named file gets its report; the
    // statuses are 0 or 1, and one failure makes the result 1.
    for (int i = optind; i < argc; ++i) failed |= check_one(argv[i]);
    return failed;
}

} // namespace nivex::tools

int main(int argc, char** argv) {
    return nivex::tools::tool_main("nivex-check", nivex::tools::check_main, argc, argv);
}
