// nivex-add: adds one date to the personal file without counting columns.
#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "events/record.hpp"
#include "platform/ascii.hpp"
#include "tools/check/checks.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/controls.hpp"
#include "tools/common/personal_file.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/write/ahead.hpp"
#include "tools/write/event_file_writer.hpp"
#include "tools/write/month_files.hpp"

#include <cstdio>
#include <getopt.h>
#include <string>
#include <vector>

namespace nivex::tools {

namespace {

// Turns one command line into an entry, or two with --ahead, has the checker judge the new lines
// and merges them into an event file. getopt_long feeds take_option, which fills an AddOptions;
// take_words then adds the date and text and tests what goes with what, and entry_of makes the
// result an ImportedEntry. Parsing steps return -1 to go on and an exit status to stop, and they
// share getopt's globals optarg and optind, so the options must be read before the date and the
// date before the text. Nothing is written until check_new_lines has passed the lines.
constexpr const char* help_text =
    "Usage: nivex-add [OPTION]... MMDD TEXT...\n"
    "  or:  nivex-add [OPTION]... --every DAY TEXT...\n"
    "Add a date to the personal file that nivex reads, as a line of the right\n"
    "columns: a reminder unless an option names another kind.\n"
    "\n"
    "MMDD is the month and day (1224); 00DD stands for that day of every month\n"
    "and MM00 for every day of the month, for a birthday or an event (a reminder\n"
    "of a whole month is a range). The words of TEXT are joined by blanks; a long\n"
    "text is wrapped into continuation lines. Options go before MMDD (with --every,\n"
    "before TEXT): every word after it is text, even one that begins with '-'.\n"
    "\n"
    "  -b, --birthday       a birthday (kind B)\n"
    "  -e, --event          an event in history (kind S)\n"
    "  -r, --reminder       a reminder (kind R, the default)\n"
    "  -y, --year=YYYY      the year of a birthday or event, shown as \"In YYYY\"\n"
    "  -u, --until=MMDD     a reminder shown on every day from MMDD up to this one\n"
    "  -w, --weekday=DAY    shown only when the date is that weekday (Monday, Mon,\n"
    "                       or 1 Sunday ... 7 Saturday)\n"
    "      --every=DAY      a reminder on that weekday of every week, with no MMDD\n"
    "  -a, --ahead=N        also a reminder from N days before the date (1-31) up\n"
    "                       to the day before: \"Soon: TEXT on 5 March\"\n"
    "  -f, --file=FILE      add to FILE instead of the personal file\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Examples, each with the lines it adds:\n"
    "  a day of every year     nivex-add 0412 Renew the car insurance\n"
    "                          R0412     Renew the car insurance\n"
    "  a birthday, its year    nivex-add --birthday --year 1990 0615 Sam\n"
    "                          B06151990 Sam\n"
    "  an event in history     nivex-add --event --year 1969 0720 Moon landing\n"
    "                          S07201969 Moon landing\n"
    "  a range of days         nivex-add --until 0105 1220 Office closed\n"
    "                          R12200105 Office closed\n"
    "  a day of every month    nivex-add 0001 Pay the rent\n"
    "                          R0001     Pay the rent\n"
    "  every day of a month    nivex-add --until 1231 1201 Advent\n"
    "                          R12011231 Advent\n"
    "  a day on one weekday    nivex-add --weekday Fri 0013 Friday the 13th\n"
    "                          R0013    6Friday the 13th\n"
    "  every week              nivex-add --every Monday Put the bins out\n"
    "                          R000100312Put the bins out\n"
    "  a date seen coming      nivex-add --birthday --ahead 7 0305 Anna\n"
    "                          R02260304 Soon: Anna's birthday on 5 March\n"
    "                          B0305     Anna\n"
    "\n"
    "Without --file the line goes into NIVEX.OWN in the data directory that\n"
    "nivex-setup noted in ${XDG_CONFIG_HOME:-~/.config}/nivex/data-dir, else in\n"
    "${XDG_DATA_HOME:-~/.local/share}/nivex. The lines added are printed; an\n"
    "entry the file holds already is not added again.\n"
    "\n"
    "Exit status: 0 when the lines are added or there already, 1 when the date\n"
    "is refused or the file cannot be written, 2 for a wrong command line.\n";

// --every has no short form.
constexpr int every_option = 256;

// Each long name yields the code of its short form, so take_option needs one case for both; 256
// lies above every character code and cannot clash with one. The row of nulls ends the table for
// getopt_long.
constexpr option long_options[] = {
    {"birthday", no_argument, nullptr, 'b'},
    {"event", no_argument, nullptr, 'e'},
    {"reminder", no_argument, nullptr, 'r'},
    {"year", required_argument, nullptr, 'y'},
    {"until", required_argument, nullptr, 'u'},
    {"weekday", required_argument, nullptr, 'w'},
    {"every", required_argument, nullptr, every_option},
    {"ahead", required_argument, nullptr, 'a'},
    {"file", required_argument, nullptr, 'f'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

constexpr std::string_view program_name = "nivex-add";
// Serves twice: as the first line of the bytes put to the checker and as the title handed to
// add_to_event_file.
constexpr std::string_view new_file_title = "NIVEX personal dates";

// A line of every week: a range over the 1st to the 31st of every month,
// narrowed to one weekday by its flag.
constexpr std::string_view every_week_date = "0001";
// Day 31 under month 00 names no month's length: past_month_end looks only at months 1 to 12, so
// check_new_lines lets this pass.
constexpr std::string_view every_week_until = "0031";

// What the command line asked for. An empty string or a 0 means the option was not given, so
// take_option refuses a bad value instead of storing it as empty. By the time check_combination
// and entry_of index `date` and `until` by character, take_date, take_every or take_option has
// made sure of their four digits.
struct AddOptions {
    char kind = 'R';
    std::string year;
    std::string until;
    int weekday = 0;
    int every = 0; // the weekday of --every, else 0
    int ahead = 0;
    std::string file;
    std::string date;
    std::string text;
};

// Tests the form only: 1399 passes here and is refused later by date_field_fault, which knows
// months and days.
bool four_digits(std::string_view text) {
    return text.size() == 4 && all_digits(text);
}

// "Monday", "mon" or "2": 1 Sunday ... 7 Saturday, else 0.
int weekday_number(std::string_view text) {
    // A lone 0, 8 or 9 is no weekday digit; it falls through to the loop, where it is too short
    // for a name, and ends as 0.
    if (text.size() == 1 && is_weekday_digit(text[0])) return text[0] - '0';
    for (int day = 1; day <= 7; ++day) {
        const std::string_view name = weekday_name(day);
        // Any beginning of a name from three letters up will do: "Thurs" gives 5, while "Tu" is
        // too short and "Mondays" too long. Three letters are enough to tell the seven names
        // apart.
        if (text.size() >= 3 && text.size() <= name.size() &&
            same_folded(text, name.substr(0, text.size())))
            return day;
    }
    return 0;
}

std::string wrong_weekday(std::string_view option, const std::string& value) {
    return std::string(option) + " takes a weekday (Monday, Mon or 1-7), not '" + value + "'";
}

// Stores one option, or returns the exit status of a usage error. A repeated option overwrites the
// earlier value, so of -b, -e and -r the last one given sets the kind.
int take_option(int option, char** argv, AddOptions& options) {
    // optarg is null for options that take no value, and a std::string must not be built from a
    // null pointer.
    const std::string value = optarg ? optarg : "";
    switch (option) {
    case 'b':
    case 'e':
    case 'r':
        options.kind = option == 'b' ? 'B' : option == 'e' ? 'S' : 'R';
        return -1;
    case 'y':
        if (!four_digits(value))
            return usage_error(program_name, "--year takes four digits, not '" + value + "'");
        options.year = value;
        return -1;
    case 'u':
        // A last day needs a day: 0600 is refused, while 0031, the 31st of every month, is taken.
        if (!four_digits(value) || value.ends_with("00"))
            return usage_error(program_name, "--until takes a last day, MMDD, not '" + value + "'");
        options.until = value;
        return -1;
    case 'w':
        options.weekday = weekday_number(value);
        if (!options.weekday) return usage_error(program_name, wrong_weekday("--weekday", value));
        return -1;
    case every_option:
        options.every = weekday_number(value);
        if (!options.every) return usage_error(program_name, wrong_weekday("--every", value));
        return -1;
    case 'a':
        return take_days_ahead(program_name, value, options.ahead);
    case 'f':
        return take_file_name(program_name, "--file", value, options.file);
    default:
        return usage_error(program_name, option_problem(option, argv));
    }
}

// What goes with what; -1 when all fits.
int check_combination(const AddOptions& options) {
    if (!options.year.empty() && options.kind == 'R')
        return usage_error(program_name,
                           "--year is for a birthday or an event; a reminder keeps a year in its "
                           "text");
    // A reminder's last day stands in the columns where the other kinds keep their year: R12200105
    // ends on 5 January, B06151990 is of 1990. So a year and a last day each fit only their own
    // kinds.
    if (!options.until.empty() && options.kind != 'R')
        return usage_error(program_name, "--until is for a reminder");
    if (!options.year.empty() && options.weekday)
        return usage_error(program_name,
                           "--year and --weekday do not go together: such a line prints nothing");
    // Indexes the date, so take_date or take_every must have set it first. Counting back some days
    // needs one fixed day: 0305 will do, but 0015 (every month) and 0600 (a whole month) are
    // refused.
    const bool yearly = options.date[0] != '0' || options.date[1] != '0';
    if (options.ahead && (!options.until.empty() || !yearly || options.date.ends_with("00")))
        return usage_error(program_name, "--ahead is for one day of the year (MMDD)");
    return -1;
}

// --every names the weekday and the range itself.
int take_every(AddOptions& options) {
    // A --year is not tested here: the kind is still R, so check_combination refuses it
    // afterwards.
    if (options.kind != 'R') return usage_error(program_name, "--every is for a reminder");
    // Must come before the assignments below, which fill `until` and `weekday` themselves and
    // would make this test fail every time.
    if (!options.until.empty() || options.weekday || options.ahead)
        return usage_error(program_name,
                           "--every goes with no --until, --weekday or --ahead: its line is "
                           "shown on that weekday of every week");
    options.date = every_week_date;
    options.until = every_week_until;
    // `every` keeps its value too, and check_new_lines reads it to name the right option in its
    // message.
    options.weekday = options.every;
    return -1;
}

// The date, unless --every stands for it.
int take_date(int argc, char** argv, AddOptions& options) {
    // optind is left where it is, so the first word after the options is already text.
    if (options.every) return take_every(options);
    if (optind >= argc) return usage_error(program_name, "no date named");
    // Steps past the date, so that take_words begins at the first word of the text.
    options.date = argv[optind++];
    if (!four_digits(options.date))
        return usage_error(program_name, "the date is MMDD, four digits such as 1224, not '" +
                                             options.date + "'");
    return -1;
}

// Takes the date, then joins the remaining words, and last tests the options against each other,
// which needs the date.
int take_words(int argc, char** argv, AddOptions& options) {
    if (const int status = take_date(argc, argv, options); status >= 0) return status;
    for (int i = optind; i < argc; ++i) {
        if (!options.text.empty()) options.text += ' ';
        options.text += argv[i];
    }
    // Trimmed after joining, so that arguments of nothing but blanks count as no text.
    options.text = std::string(trimmed(options.text, " "));
    if (options.text.empty()) return usage_error(program_name, "no text given");
    // Stricter than the checker, whose check_controls only warns of a control and passes over tabs
    // and carriage returns; here the first one found refuses the text.
    if (const std::size_t at = find_control(options.text); at != std::string::npos)
        return usage_error(program_name, "the text holds the control character " +
                                             code_point_name(control_at(options.text, at).code) +
                                             ", which a terminal may act on");
    return check_combination(options);
}

// -1 to go on, else the exit status.
int parse_command_line(int argc, char** argv, AddOptions& options) {
    // The ':' after '+' has getopt_long return ':' for a missing value and '?' for an unknown
    // option; both reach the default case of take_option. Options are judged as they come, so
    // --help after a bad --year is never reached.
    for (;;) {
        // '+': the options end at the date, and the words after it are all text.
        const int option = ::getopt_long(argc, argv, "+:bery:u:w:a:f:hV", long_options, nullptr);
        if (option == -1) break;
        if (option == 'h') {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (option == 'V') {
            std::puts("nivex-add (NIVEX) " NIVEX_VERSION);
            return 0;
        }
        if (const int status = take_option(option, argv, options); status >= 0) return status;
    }
    return take_words(argc, argv, options);
}

// Splits the digits into numbers: 1224 becomes month 12 and day 24, 0001 month 0 and day 1.
// Without --until the end fields stay as ImportedEntry sets them.
ImportedEntry entry_of(const AddOptions& options) {
    ImportedEntry entry{two_char_number(options.date[0], options.date[1]),
                        two_char_number(options.date[2], options.date[3]), options.text};
    entry.kind = options.kind;
    entry.year_in_text = false;
    entry.year = options.year;
    entry.weekday = options.weekday;
    if (!options.until.empty()) {
        entry.end_month = two_char_number(options.until[0], options.until[1]);
        entry.end_day = two_char_number(options.until[2], options.until[3]);
    }
    return entry;
}

// The date as a run reads it, and the checker's word on the new lines
// alone: an error refuses them, a warning is passed on as a note.
int check_new_lines(const std::string& path, const AddOptions& options,
                    const std::vector<ImportedEntry>& entries) {
    // An empty `until` is skipped. 0230 is refused because February has no day 30, but 0229
    // passes, as the month's length is taken from a leap year; the checker then adds its note on
    // leap days.
    for (const std::string& field : {options.date, options.until}) {
        const std::string fault = field.empty() ? std::string() : date_field_fault(field);
        if (fault.empty()) continue;
        say("nivex-add: " + field + ": " + fault + "; nothing added");
        return 1;
    }
    // The checker takes the first line of a file for its title and does not read it as a record;
    // without this line the first new entry would go unchecked.
    std::string bytes = std::string(new_file_title) + "\n";
    for (const ImportedEntry& entry : entries)
        for (const std::string& line : entry_lines(entry.kind, entry)) bytes += line + "\n";
    // The lines written for a weekday are cut to one; the user's text is refused instead.
    if (options.weekday && entry_shortened(options.kind, entries[0])) {
        say(std::string("nivex-add: with ") + (options.every ? "--every" : "--weekday") +
            " the text must fit one line, as a continuation line shows on every weekday; "
            "nothing added");
        return 1;
    }
    int errors = 0;
    // The path tells the checker which month the file is read in, so a line dated in another month
    // draws a note. Only the message is shown, since line and column would count in these few
    // bytes and not in the user's file.
    for (const Diagnostic& d : check_event_bytes(path, bytes)) {
        const bool error = d.severity == Severity::error;
        say("nivex-add: " + std::string(error ? "" : "note: ") + d.message);
        // Counts on instead of stopping, so that the user sees every problem at once.
        errors += error;
    }
    if (errors) say("nivex-add: nothing added");
    return errors ? 1 : 0;
}

} // namespace

int add_main(int argc, char** argv) {
    AddOptions options;
    opterr = 0; // the problems are told in this tool's own words
    if (const int status = parse_command_line(argc, argv, options); status >= 0) return status;
    std::string path = options.file, why;
    // The personal file is looked up only when --file gave no path; on failure `why` holds the
    // reason.
    if (path.empty() && !personal_file(path, why, "--file")) {
        say("nivex-add: " + why);
        return 1;
    }
    // The entry typed by the user stays at index 0, where check_new_lines looks for it; the
    // reminder made from it comes after.
    std::vector<ImportedEntry> entries{entry_of(options)};
    if (options.ahead)
        entries.push_back(soon_reminder(entries[0], options.kind == 'B', options.ahead));
    // Here 0 means go on, unlike the parsing steps with their -1. A refusal comes before the file
    // is touched.
    if (check_new_lines(path, options, entries)) return 1;
    MergedFile merged;
    std::vector<std::string> problems;
    if (!add_to_event_file({path, new_file_title, options.kind}, entries, merged, problems)) {
        for (const std::string& problem : problems) say("nivex-add: " + problem);
        return 1;
    }
    // An entry already in the file is no failure: the note is given and the exit status is still
    // 0.
    if (merged.added == 0)
        say("nivex-add: " + path + ": the entry is there already; nothing added");
    for (const std::string& line : merged.added_lines) {
        const std::string shown = line + "\n";
        std::fwrite(shown.data(), 1, shown.size(), stdout);
    }
    return 0;
}

} // namespace nivex::tools

int main(int argc, char** argv) {
    return nivex::tools::tool_main("nivex-add", nivex::tools::add_main, argc, argv);
}
