// nivex-import: turns calendar(1), vCard and iCalendar files into NIVEX event files.
#include "platform/atomic_write.hpp"
#include "platform/file_tests.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/escape.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/import/formats.hpp"
#include "tools/import/output.hpp"
#include "tools/import/source.hpp"
#include "tools/import/sync.hpp"
#include "tools/write/ahead.hpp"
#include "tools/write/event_file_writer.hpp"
#include "tools/write/month_files.hpp"

#include "calendar/date_context.hpp"
#include "events/scan.hpp"

#include <algorithm>
#include <cstdio>
#include <getopt.h>
#include <set>
#include <span>
#include <string>

namespace nivex::tools {

namespace {

// The defaults told here are set elsewhere: "." by out_dir in ImportOptions and S for calendar(1)
// by calendar_kind. A change there needs the same change in this text.
constexpr const char* help_text =
    "Usage: nivex-import [OPTION]... FILE...\n"
    "Turn calendar(1), vCard (contacts) and iCalendar files into NIVEX event\n"
    "files: the month files NIVEX.JAN ... NIVEX.DEC, or new lines in one file,\n"
    "such as the personal file NIVEX.OWN.\n"
    "\n"
    "Each FILE is read by its content: a vCard file begins with BEGIN:VCARD, an\n"
    "iCalendar file with BEGIN:VCALENDAR or BEGIN:VEVENT, anything else is a\n"
    "calendar(1) file; - reads standard input.\n"
    "calendar(1) entries with a fixed date (MM/DD, Jan 1, January 1, 1 Jan) are\n"
    "kept, a trailing \", 1959\" as the year; moving dates (Easter, weekdays, every\n"
    "month) are skipped and counted. #include lines are followed, beside the\n"
    "including file, in the -I directories and in /usr/share/calendar.\n"
    "A contact's BDAY becomes a birthday, its anniversary and the other dates\n"
    "that it labels (X-ABDATE) reminders. A yearly\n"
    "event becomes a line on its day (a range when it lasts several days), a\n"
    "monthly one a reminder of every month, a weekly one a line per weekday;\n"
    "other events are skipped and counted. A timed event is on its day in the\n"
    "time zone that TZ names, else the system's.\n"
    "Texts are wrapped into continuation lines to fit the 80-column screen, at\n"
    "most five, the last of a longer text ending in \"...\".\n"
    "\n"
    "  -a, --ahead=N          also remind of each birthday and card anniversary\n"
    "                         from N days before it (1-31) up to the day before\n"
    "  -i, --into=FILE        add the lines to FILE (made when missing), keeping\n"
    "                         its own lines and leaving out those it holds\n"
    "  -k, --kind=B|S|R       kind letter of calendar(1) and iCalendar entries:\n"
    "                         B birthdays, S events in history (the default for\n"
    "                         calendar(1)), R reminders (the default for iCalendar)\n"
    "  -s, --sync             replace the lines of each FILE, or of each folder's\n"
    "                         .vcf and .ics files, in a block of their own of the\n"
    "                         --into file, else of the personal file; the other\n"
    "                         lines stay as they are\n"
    "  -o, --out=DIR          write the month files into DIR (default: .), made\n"
    "                         with its parents when missing\n"
    "  -f, --force            replace month files that exist\n"
    "  -I, --include-dir=DIR  look for included files in DIR as well\n"
    "  -v, --verbose          name every skipped line and why\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "Without --force nothing is written when a month file exists, nor when a day\n"
    "would get more lines than a run shows (100), the personal file and the month\n"
    "files beside it counted together. One run at a time writes a\n"
    "directory: another waits up to 5 seconds. A summary goes to standard error.\n"
    "Exit status: 0 when the files are written, 1 when an input cannot be read or\n"
    "nothing is written, 2 for a wrong command line.\n";

constexpr std::string_view program_name = "nivex-import";

// With a null flag pointer getopt_long returns the last column, the short letter, so both
// spellings of an option reach the same case of take_option. A new option needs a row here, its
// letter in the short string of parse_command_line and a case in take_option. The row of nulls
// ends the table and must stay last.
constexpr option long_options[] = {
    {"ahead", required_argument, nullptr, 'a'},
    {"into", required_argument, nullptr, 'i'},
    {"kind", required_argument, nullptr, 'k'},
    {"out", required_argument, nullptr, 'o'},
    {"force", no_argument, nullptr, 'f'},
    {"include-dir", required_argument, nullptr, 'I'},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"sync", no_argument, nullptr, 's'},
    {nullptr, 0, nullptr, 0},
};

// Holds what decides how the entries are written. What the readers need (kind, include
// directories, verbosity) goes into ImportState, since import_file is handed nothing else besides
// the file's name.
struct ImportOptions {
    // The 0 must survive parsing: calendar_kind turns it into S for the output, while sync_command
    // passes it on as it is, so that a kind left open stays different from a chosen S.
    char kind = 0; // as the command line names it, else 0
    std::string out_dir = ".";
    // Tells "--out=." from the default of the same value, so that --into and --sync can refuse the
    // first and accept the second.
    bool out_given = false;
    bool force = false;
    std::string into; // the file to merge into, or empty
    int ahead = 0;    // days of "soon" reminders, 0 for none
    bool sync = false;
};

// calendar(1) entries are events in history unless the command line says otherwise.
char calendar_kind(const ImportOptions& options) {
    return options.kind ? options.kind : 'S';
}

// One option that getopt_long found: -1 to go on, else the exit status.
int take_option(int option, char** argv, ImportOptions& options, ImportState& state) {
    // optarg is null for an option that takes no argument, and a std::string must not be made from
    // a null pointer.
    const std::string value = optarg ? optarg : "";
    switch (option) {
    case 'a':
        return take_days_ahead(program_name, value, options.ahead);
    case 'i':
        return take_file_name(program_name, "--into", value, options.into);
    case 'k':
        // The length is tested first, so value[0] is read from a value of exactly one character;
        // an empty value and "BS" are both refused.
        if (value.size() != 1 || std::string_view("BSRbsr").find(value[0]) == std::string::npos)
            return usage_error(program_name, "--kind takes B, S or R, not '" + value + "'");
        // Clearing bit 0x20 makes an ASCII letter upper case: 'b' (0x62) becomes 'B' (0x42), and
        // 'B' stays as it is. This holds because the test above lets nothing but letters through.
        options.kind = static_cast<char>(value[0] & ~0x20);
        // The letter is kept twice: the state carries it to the readers, the options to the
        // writers.
        state.kind = options.kind;
        return -1;
    case 'o':
        if (value.empty()) return usage_error(program_name, "--out needs a directory name");
        options.out_dir = value;
        options.out_given = true;
        return -1;
    case 'f':
        options.force = true;
        return -1;
    case 's':
        options.sync = true;
        return -1;
    case 'I':
        // The order of the command line is kept, and find_include tries the directories in that
        // order.
        state.include_dirs.push_back(value);
        return -1;
    case 'v':
        state.verbose = true;
        return -1;
    case 'h':
        std::fputs(help_text, stdout);
        return 0;
    case 'V':
        std::puts("nivex-import (NIVEX) " NIVEX_VERSION);
        return 0;
    default:
        // Both answers of getopt_long to a bad option end here: '?' for one it does not know and
        // ':' for one whose argument is missing.
        return usage_error(program_name, option_problem(option, argv));
    }
}

// -1 to go on, else the exit status.
int parse_command_line(int argc, char** argv, ImportOptions& options, ImportState& state) {
    for (;;) {
        // The colon that begins the short string makes a missing argument come back as ':' instead
        // of '?', so the two mistakes can be told apart.
        const int option = ::getopt_long(argc, argv, ":a:i:k:o:fI:vshV", long_options, nullptr);
        if (option == -1) break;
        // Status 0 ends the parsing as an error does: after -h or -V the words that follow are not
        // looked at, and no file needs to be named.
        if (const int status = take_option(option, argv, options, state); status >= 0)
            return status;
    }
    // Once getopt_long has given -1, optind is the index of the first word that is no option;
    // import_main takes the input names from there to argc.
    if (optind >= argc) return usage_error(program_name, "no calendar file named");
    // Tested after the loop, so the order of the options does not matter. --into and --sync may
    // stand together, as the block is then kept in the file that --into names.
    if (!options.into.empty() && (options.out_given || options.force))
        return usage_error(program_name,
                           "--into writes one file; --out and --force are for month files");
    if (options.sync && (options.out_given || options.force))
        return usage_error(program_name,
                           "--sync writes one file; --out and --force are for month files");
    return -1;
}

// The heading is printed when the sum is above 0, which is when print_skip_counts has rows to put
// under it. The two counts after it are no skips: they tell of entries that were kept with
// something about them changed or uncertain.
void print_skipped(const ImportState& state) {
    int skipped = 0;
    for (const int count : state.skipped) skipped += count;
    if (skipped > 0) std::fputs("nivex-import: skipped:\n", stderr);
    print_skip_counts(state);
    if (state.zones_unknown > 0)
        std::fprintf(stderr,
                     "nivex-import: %d %s in a time zone not known (TZID) kept the date as "
                     "written\n",
                     state.zones_unknown, state.zones_unknown == 1 ? "event" : "events");
    if (state.controls_dropped > 0)
        std::fprintf(stderr, "nivex-import: %d control character%s taken out of the texts\n",
                     state.controls_dropped, state.controls_dropped == 1 ? "" : "s");
}

void print_summary(const ImportState& state, const MonthFileNames& names,
                   const std::array<int, 13>& lines_per_month) {
    // Each entry counts once, under the month it names, however many lines it gives; slot 0 takes
    // those of month 0 and has no row. The two columns therefore need not agree: a wrapped text is
    // one entry and several lines.
    std::array<int, 13> entries_per_month{};
    for (const ImportedEntry& entry : state.entries)
        ++entries_per_month[static_cast<std::size_t>(entry.month)];
    std::fputs("nivex-import: month files written:\n  entries    lines  file\n", stderr);
    for (std::size_t month = 1; month <= 12; ++month)
        std::fprintf(stderr, "  %7d  %7d  %s\n", entries_per_month[month], lines_per_month[month],
                     escaped(names.path[month]).c_str());
    print_skipped(state);
}

// A weekday's line keeps to one line; other texts to the continuation lines allowed.
void print_shortened(const ImportState& state, char kind) {
    // One pass for the texts without a weekday and one for those with it, as their limits differ
    // and each gets its own message. The kind must be the one the lines were written with, since
    // entry_shortened judges by it.
    for (const bool weekday : {false, true}) {
        const auto shortened = std::count_if(state.entries.begin(), state.entries.end(),
                                             [kind, weekday](const ImportedEntry& entry) {
                                                 return (entry.weekday != 0) == weekday &&
                                                        entry_shortened(kind, entry);
                                             });
        if (shortened > 0)
            std::fprintf(stderr, "nivex-import: %td %s shortened to %zu %s, ending in \"%s\"\n",
                         shortened, shortened == 1 ? "text" : "texts",
                         weekday ? 1 : 1 + most_continuation_lines,
                         weekday ? "line (a weekday's)" : "lines", shortened_mark.data());
    }
}

// Every source is named as its block is before anything is read.
int sync_command(const ImportOptions& options, const ImportState& state,
                 std::span<char* const> words) {
    std::vector<std::string> names;
    for (const char* word : words) {
        std::string why;
        // An empty name means that the word was refused, with the reason in `why`. The first such
        // word ends the run with a usage error, before sync_sources is called.
        names.push_back(source_name(word, why));
        if (names.back().empty()) return usage_error(program_name, why);
    }
    // The braces fill the fields by position, so their order must follow the type's. An empty
    // `into` stands for the personal file, and the kind goes on as 0 when none was given.
    return sync_sources(
        {options.into, options.kind, options.ahead, state.include_dirs, state.verbose}, names);
}

// Names each month file that is in the way, not just the first, so that the user sees at once what
// --force would replace.
int refuse_existing(const MonthFileNames& names) {
    for (std::size_t month = 1; month <= 12; ++month)
        if (names.exists[month]) say("nivex-import: " + names.path[month] + " exists");
    std::fputs("nivex-import: nothing written; --force replaces the month files that exist\n",
               stderr);
    return 1;
}

// The month files' bytes; 0, with each day named, when a day would get more
// lines than a run shows, as the checker counts them: with the lines of the
// personal file beside them, which a run reads in every month.
int month_texts(const ImportOptions& options, const ImportState& state, const MonthFileNames& names,
                std::array<std::string, 13>& texts) {
    // Read once for the whole year: the twelve paths lie in one directory, so January's serves to
    // find the file beside them. When it cannot be read the run stops, because the limit of a day
    // could not be checked.
    std::vector<EventFile> own;
    std::string why;
    if (!read_together_with(names.path[1], own, why)) {
        say("nivex-import: cannot count the lines of each day: " + why);
        say("nivex-import: nothing written");
        return 0;
    }
    bool crowded = false;
    for (std::size_t month = 1; month <= 12; ++month) {
        texts[month] =
            month_file_text(static_cast<int>(month), calendar_kind(options), state.entries);
        // The count uses the text about to be written, not the file on disk, so with --force the
        // lines of the file being replaced do not count.
        std::vector<EventFile> together{{names.path[month], texts[month]}};
        together.insert(together.end(), own.begin(), own.end());
        for (const std::string& problem : crowded_day_problems(together, static_cast<int>(month))) {
            say("nivex-import: " + names.path[month] + ": " + problem);
            // Only remembered here, so that the loop goes on and one run names the crowded days of
            // every month.
            crowded = true;
        }
    }
    if (crowded) std::fputs("nivex-import: nothing written\n", stderr);
    return !crowded;
}

// Each month file written in full under a temporary name, with its count of
// lines but the title.
int prepare_month_files(const MonthFileNames& names, const std::array<std::string, 13>& texts,
                        std::array<platform::PendingFile, 12>& files,
                        std::array<int, 13>& lines_per_month) {
    std::string why;
    for (std::size_t month = 1; month <= 12; ++month) {
        const std::string& text = texts[month];
        // A month file can exist at this point only with --force, since write_month_files has
        // turned back otherwise. A month that had no file asks for `keep` even with --force.
        const platform::Existing existing =
            names.exists[month] ? platform::Existing::replace : platform::Existing::keep;
        // `files` has no unused slot 0 as the other arrays do: January is files[0]. The index that
        // name_files reports counts the same way.
        if (!platform::prepare_file(names.path[month], text, existing, files[month - 1], why)) {
            say("nivex-import: cannot write " + names.path[month] + ": " + why);
            say("nivex-import: nothing written");
            return 0;
        }
        // Every line ends in a line feed and the first is the title: a title and three lines have
        // 4 line feeds and give 3.
        lines_per_month[month] = static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    }
    return 1;
}

// An entry whose lines an earlier one gave already is written once, as
// --into does; gives how many were left out.
int drop_repeats(std::vector<ImportedEntry>& entries, char kind) {
    std::set<std::vector<std::string>> seen;
    const auto before = entries.size();
    // The set is captured by reference because the library may copy the predicate, and a copy with
    // a set of its own would miss repeats. insert gives false for lines it holds already, so the
    // first of equal entries stays: three alike leave one, and 2 is returned.
    std::erase_if(entries, [&](const ImportedEntry& entry) {
        return !seen.insert(entry_lines(kind, entry)).second;
    });
    return static_cast<int>(before - entries.size());
}

// Every file is written in full before any is named, and without --force
// none that exists, or that appears meanwhile, is replaced.
int write_month_files(const ImportOptions& options, ImportState& state) {
    std::string why;
    if (!platform::make_directories(options.out_dir, why)) {
        say("nivex-import: " + why);
        return 1;
    }
    platform::FileHandle lock;
    // The directory has to exist before its lock can be taken, and the lock comes before the look
    // at the names, so that no other run of the tool changes the directory between that look and
    // the naming. The handle is declared in this scope to last until the function returns.
    if (!take_write_lock(options.out_dir, options.out_dir, lock, why)) {
        say("nivex-import: " + why);
        return 1;
    }
    MonthFileNames names;
    if (!month_file_names(options.out_dir, names, why)) {
        say("nivex-import: cannot tell which month files " + options.out_dir + " holds: " + why);
        say("nivex-import: nothing written");
        return 1;
    }
    bool any_exists = false;
    for (std::size_t month = 1; month <= 12; ++month) any_exists |= names.exists[month];
    if (any_exists && !options.force) return refuse_existing(names);
    // Done before the lines of each day are counted, so that repeats cannot push a day over the
    // limit. It shortens state.entries itself, so the summary counts what is left.
    const int repeated = drop_repeats(state.entries, calendar_kind(options));
    std::array<std::string, 13> texts;
    // This check works on texts in memory, so a crowded day ends the run before any month file is
    // begun.
    if (!month_texts(options, state, names, texts)) return 1;
    std::array<platform::PendingFile, 12> files;
    std::array<int, 13> lines_per_month{};
    if (!prepare_month_files(names, texts, files, lines_per_month)) return 1;
    std::size_t failed = 0;
    if (!platform::name_files(files, why, failed)) {
        say("nivex-import: cannot write " + files[failed].path + ": " + why);
        // Claimed only without --force; with it, the message leaves open whether some files were
        // replaced already.
        if (!options.force) say("nivex-import: nothing written");
        return 1;
    }
    print_summary(state, names, lines_per_month);
    if (repeated > 0)
        std::fprintf(stderr, "nivex-import: %d %s repeated in the input written once\n", repeated,
                     repeated == 1 ? "entry" : "entries");
    print_shortened(state, calendar_kind(options));
    return 0;
}

// The file's lines stay as they are; the merged text replaces it whole.
int write_into(const ImportOptions& options, const ImportState& state) {
    MergedFile merged;
    std::vector<std::string> problems;
    const EventFileAddition addition{options.into, imported_file_title, calendar_kind(options)};
    // A failure may have several reasons, and each is printed on a line of its own.
    if (!add_to_event_file(addition, state.entries, merged, problems)) {
        for (const std::string& problem : problems) say("nivex-import: " + problem);
        return 1;
    }
    // Lines, not entries, are counted here. Having nothing new to add is no failure in itself: the
    // summary then says 0 lines added.
    std::string summary = "nivex-import: " + options.into + ": " + std::to_string(merged.added) +
                          (merged.added == 1 ? " line" : " lines") + " added, " +
                          std::to_string(merged.present) + " already there";
    if (merged.repeated > 0)
        summary += ", " + std::to_string(merged.repeated) + " repeated in the input";
    say(summary);
    print_skipped(state);
    print_shortened(state, calendar_kind(options));
    return 0;
}

} // namespace

int import_main(int argc, char** argv) {
    ImportOptions options;
    ImportState state;
    opterr = 0; // the problems are told in this tool's own words
    if (const int status = parse_command_line(argc, argv, options, state); status >= 0)
        return status;
    // Branches off before any reading, because sync_sources is given the names of the sources and
    // not their entries. The span covers the words from the first input name to the end.
    if (options.sync) return sync_command(options, state, {argv + optind, argv + argc});
    // A failed input does not stop the loop, so one run tells the problems of all inputs. The
    // result is not looked at because the errors are counted in the state.
    for (int i = optind; i < argc; ++i) import_file(argv[i], state);
    for (const std::string& note : state.notes) say(note);
    // One error in any input stops the whole import, even if the others gave entries. The notes
    // are printed before this, so the reasons stand above the verdict.
    if (state.errors) {
        std::fputs("nivex-import: nothing written\n", stderr);
        return 1;
    }
    if (state.entries.empty()) {
        std::fputs("nivex-import: no entry with a fixed date found; nothing written\n", stderr);
        print_skipped(state);
        return 1;
    }
    // Reminders are derived from the entries read, so this follows the test for an empty list and
    // comes before either way of writing. They arrive in a vector of their own because the insert
    // may move the storage of state.entries.
    if (options.ahead > 0) {
        const std::vector<ImportedEntry> soon =
            soon_reminders(state.entries, calendar_kind(options), options.ahead);
        state.entries.insert(state.entries.end(), soon.begin(), soon.end());
    }
    return options.into.empty() ? write_month_files(options, state) : write_into(options, state);
}

} // namespace nivex::tools

int main(int argc, char** argv) {
    return nivex::tools::tool_main("nivex-import", nivex::tools::import_main, argc, argv,
                                   "out of memory; nothing written");
}
