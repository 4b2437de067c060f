#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// One entry with a fixed date; continuation lines are joined to its text.
struct ImportedEntry {
    int month; // 0 for a reminder on one day of every month
    int day;
    std::string text;
    char kind = 0;            // B, S or R; 0 for the kind the command line names
    bool year_in_text = true; // a trailing ", 1959" is the year, but for a reminder
    std::string year{};       // four digits or empty, when not in the text
    int end_month = 0;        // a reminder range's last day, when it has one
    int end_day = 0;
    int weekday = 0;          // 1 Sunday ... 7 Saturday: shown on that weekday only
    bool anniversary = false; // a card's anniversary, which --ahead reminds of
};

// Why a line became no entry.
enum class Skip {
    easter,
    weekday,
    every_month,
    moving,
    impossible,
    unknown,
    no_tab,
    setting,
    no_entry,
    // vCard
    card_without_date,
    date_as_text,
    card_date_unknown,
    card_without_name,
    card_date_again,
    card_date_unlabelled,
    card_unended,
    // iCalendar
    single_event,
    daily,
    weekday_rule,
    ending_rule,
    other_rule,
    event_incomplete,
    malformed_rule,
    weeks_apart,
    short_month_day,
    across_month_end,
    listed_days,
    days_off_rule,
    occurrence,
    cancelled,
    event_unended,
    same_line,
    event_unread,
    longer_than_a_year,
    leap_day,
    many_properties,
    many_parameters,
    long_line,
};

inline constexpr std::size_t skip_reasons = 38;

inline constexpr std::array<std::string_view, skip_reasons> skip_texts{
    "date relative to Easter",
    "weekday-relative date",
    "every month",
    "date marked as moving (*)",
    "no such date",
    "date not understood",
    "line without a tab",
    "setting line (LANG= and the like)",
    "continuation without an entry",
    "card without a date",
    "card date given as text (VALUE=text)",
    "card date not understood",
    "card date without a name",
    "second birthday or anniversary of a card",
    "card date without a label (X-ABDATE)",
    "card without its END:VCARD",
    "event that does not recur",
    "event that recurs daily",
    "event on a weekday-relative day (BYDAY)",
    "event whose recurrence ends (COUNT, UNTIL)",
    "event that recurs in another way",
    "event without a summary or a start",
    "malformed recurrence rule",
    "event that recurs every few weeks (INTERVAL)",
    "monthly event on a day that some months lack",
    "monthly event that crosses a month's end",
    "event on listed days (RDATE) that differ in month or day",
    "event with added days (RDATE) outside its rule",
    "one occurrence of a recurring event (RECURRENCE-ID)",
    "cancelled event (STATUS:CANCELLED)",
    "event without its END",
    "event that gives the same line as one before it",
    "event inside another component, or one libical cannot read",
    "yearly event that lasts longer than a year (DTEND)",
    "yearly reminder on February 29, which a reminder line shows on March 1 of common years",
    "event or time zone with more than 64 properties of one name",
    "event or time zone with a property of more than 32 parameters",
    "event or time zone with a line longer than 64 KiB",
};

// How deep #include lines may nest; calendar files nest two or three deep.
inline constexpr int deepest_include = 32;

struct ImportState {
    char kind = 0;                         // the kind letter the command line names, else 0
    std::vector<std::string> include_dirs; // searched after the including file's own
    bool verbose = false;                  // a note for every skipped line
    std::vector<ImportedEntry> entries;    // in the order read
    std::array<int, skip_reasons> skipped{};
    std::vector<std::string> notes; // errors, and skipped lines when verbose
    int errors = 0;
    std::set<std::string> files_read; // each file once, as include guards would have it
    std::vector<std::string> easter_names;
    int include_depth = 0;    // of the file being read, 0 for one named on the command line
    int controls_dropped = 0; // control characters taken out of the texts
    int zones_unknown = 0;    // events with a time in a zone not known, on their dates as written
};

// Where the calendar files of the system live.
inline constexpr std::string_view system_calendar_dir = "/usr/share/calendar";

// Reads one calendar(1) file and what it includes into `state`; 1 when it
// and its includes could be read. `included_at` is "FILE:LINE: " of the
// #include that named it, empty for a file named on the command line.
int import_calendar_file(const std::string& path, ImportState& state,
                         std::string_view included_at = {});

// The same for the bytes of a file named on the command line, read already.
int import_calendar_bytes(const std::string& path, std::string_view bytes, ImportState& state);

// Adds `note`, an error of the input ("FILE: error: WHY"), to the notes and
// counts it; 0, for a reader that gives up on the input.
int note_error(ImportState& state, std::string note);

// Counts an entry skipped for `why`; with -v also notes "WHERE: skipped:
// REASON: WHAT", WHERE being the file and, where known, the line.
void count_skip(ImportState& state, Skip why, const std::string& where, std::string_view what);

// The text with /* */ comments, and // comments that begin a line or follow
// a blank, taken out; line feeds inside comments stay, so lines keep their
// numbers. `unclosed_at` is the line of a comment that never ends, else 0.
std::string without_comments(std::string_view text, std::size_t& unclosed_at);

} // namespace nivex::tools
