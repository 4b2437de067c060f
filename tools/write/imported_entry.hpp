#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What every reader of the importer gives: the entries with a fixed date,
// the lines it skipped and why, and its notes.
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

struct SkipReason {
    Skip why;
    std::string_view text; // as the summary of skipped lines says it
};

// Every reason, in the order of Skip; the count and the texts come from here.
inline constexpr std::array skip_table{
    SkipReason{Skip::easter, "date relative to Easter"},
    SkipReason{Skip::weekday, "weekday-relative date"},
    SkipReason{Skip::every_month, "every month"},
    SkipReason{Skip::moving, "date marked as moving (*)"},
    SkipReason{Skip::impossible, "no such date"},
    SkipReason{Skip::unknown, "date not understood"},
    SkipReason{Skip::no_tab, "line without a tab"},
    SkipReason{Skip::setting, "setting line (LANG= and the like)"},
    SkipReason{Skip::no_entry, "continuation without an entry"},
    // vCard
    SkipReason{Skip::card_without_date, "card without a date"},
    SkipReason{Skip::date_as_text, "card date given as text (VALUE=text)"},
    SkipReason{Skip::card_date_unknown, "card date not understood"},
    SkipReason{Skip::card_without_name, "card date without a name"},
    SkipReason{Skip::card_date_again, "second birthday or anniversary of a card"},
    SkipReason{Skip::card_date_unlabelled, "card date without a label (X-ABDATE)"},
    SkipReason{Skip::card_unended, "card without its END:VCARD"},
    // iCalendar
    SkipReason{Skip::single_event, "event that does not recur"},
    SkipReason{Skip::daily, "event that recurs daily"},
    SkipReason{Skip::weekday_rule, "event on a weekday-relative day (BYDAY)"},
    SkipReason{Skip::ending_rule, "event whose recurrence ends (COUNT, UNTIL)"},
    SkipReason{Skip::other_rule, "event that recurs in another way"},
    SkipReason{Skip::event_incomplete, "event without a summary or a start"},
    SkipReason{Skip::malformed_rule, "malformed recurrence rule"},
    SkipReason{Skip::weeks_apart, "event that recurs every few weeks (INTERVAL)"},
    SkipReason{Skip::short_month_day, "monthly event on a day that some months lack"},
    SkipReason{Skip::across_month_end, "monthly event that crosses a month's end"},
    SkipReason{Skip::listed_days, "event on listed days (RDATE) that differ in month or day"},
    SkipReason{Skip::days_off_rule, "event with added days (RDATE) outside its rule"},
    SkipReason{Skip::occurrence, "one occurrence of a recurring event (RECURRENCE-ID)"},
    SkipReason{Skip::cancelled, "cancelled event (STATUS:CANCELLED)"},
    SkipReason{Skip::event_unended, "event without its END"},
    SkipReason{Skip::same_line, "event that gives the same line as one before it"},
    SkipReason{Skip::event_unread, "event inside another component, or one libical cannot read"},
    SkipReason{Skip::longer_than_a_year, "yearly event that lasts longer than a year (DTEND)"},
    SkipReason{
        Skip::leap_day,
        "yearly reminder on February 29, which a reminder line shows on March 1 of common years"},
    SkipReason{Skip::many_properties,
               "event or time zone with more than 64 properties of one name"},
    SkipReason{Skip::many_parameters,
               "event or time zone with a property of more than 32 parameters"},
    SkipReason{Skip::long_line, "event or time zone with a line longer than 64 KiB"},
};

inline constexpr std::size_t skip_reasons = skip_table.size();

// Each reason at its own place, the last one too, so that a reason added to
// Skip and not here, or here out of order, fails the build.
constexpr bool skip_table_in_order() {
    for (std::size_t i = 0; i < skip_reasons; ++i)
        if (static_cast<std::size_t>(skip_table[i].why) != i) return false;
    return true;
}
static_assert(skip_table_in_order());
static_assert(skip_table.back().why == Skip::long_line);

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

// Adds `note`, an error of the input ("FILE: error: WHY"), to the notes and
// counts it; 0, for a reader that gives up on the input.
int note_error(ImportState& state, std::string note);

// Counts an entry skipped for `why`; with -v also notes "WHERE: skipped:
// REASON: WHAT", WHERE being the file and, where known, the line.
void count_skip(ImportState& state, Skip why, const std::string& where, std::string_view what);

} // namespace nivex::tools
