#include "tools/import/icalendar.hpp"

#include "calendar/day_numbers.hpp"
#include "platform/ascii.hpp"
#include "tools/import/component_nesting.hpp"
#include "tools/import/text.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace nivex::tools {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

// Why an event gives no entry, or nothing when it gives one.
using Verdict = std::optional<Skip>;

struct Event {
    icalcomponent* component;
    std::string where; // FILE:LINE of its BEGIN
    std::string text;  // the summary as one line
    std::string uid;
    bool instance = false; // one occurrence of another event (RECURRENCE-ID)
    bool unended = false;
};

// What the events of one file have in common while they are read.
struct Reading {
    ImportState& state;
    const std::string& path;
    std::vector<Event> events;
    std::set<std::string> masters; // UIDs of events, not occurrences
    std::map<std::string, std::vector<icaltimetype>> instance_days; // by UID
    std::set<std::string> lines; // the entries made so far, to give each once
};

// Where the reader's own marks say an event begins or that it was cut off.
std::string mark_of(icalcomponent* event, std::string_view mark) {
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY);
         property; property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(property);
        const char* value = icalproperty_get_x(property);
        if (name && value && mark == name) return value;
    }
    return {};
}

// A list of a rule's BY parts ends early with this value.
bool is_empty(const short* values) {
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Empty, or the one value `wanted`.
bool is_empty_or(const short* values, int wanted) {
    return is_empty(values) || (values[0] == wanted && values[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

bool is_date(const icaltimetype& time) {
    return !icaltime_is_null_time(time) && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
           time.day <= month_length(time.month, time.year);
}

std::chrono::sys_days day_of(const icaltimetype& time) {
    using namespace std::chrono;
    return year_month_day{year{time.year}, month{static_cast<unsigned>(time.month)},
                          day{static_cast<unsigned>(time.day)}};
}

// 1 (Sunday) to 7 (Saturday), as the flag column counts them.
int weekday_of(const icaltimetype& time) {
    return static_cast<int>(std::chrono::weekday{day_of(time)}.c_encoding()) + 1;
}

// The days an event covers: an all-day event ends the day before its end; a
// timed one on its end's day, unless it ends at midnight.
long days_of(icalcomponent* event, const icaltimetype& start) {
    const icaltimetype end = icalcomponent_get_dtend(event);
    if (!is_date(end)) return 1;
    long days = (day_of(end) - day_of(start)).count();
    if (!end.is_date && (end.hour || end.minute || end.second)) ++days;
    return days > 1 ? days : 1;
}

std::chrono::year_month_day last_day(const icaltimetype& start, long days) {
    return std::chrono::year_month_day{day_of(start) + std::chrono::days{days - 1}};
}

ImportedEntry entry_on(int month, int day, const std::string& text, char kind) {
    ImportedEntry entry{month, day, text};
    entry.kind = kind;
    return entry;
}

// Two events that give the same line give it once.
Verdict add_entries(Reading& reading, const std::vector<ImportedEntry>& entries) {
    std::string key;
    for (const ImportedEntry& entry : entries)
        key += std::string(1, entry.kind) + two_digit_text(entry.month) +
               two_digit_text(entry.day) + two_digit_text(entry.end_month) +
               two_digit_text(entry.end_day) + std::to_string(entry.weekday) + entry.text + '\n';
    if (!reading.lines.insert(key).second) return Skip::same_line;
    reading.state.entries.insert(reading.state.entries.end(), entries.begin(), entries.end());
    return std::nullopt;
}

// A yearly range is one stretch of the calendar year, so a range across the
// new year becomes one up to December 31 and one from January 1.
Verdict add_yearly(Reading& reading, const icaltimetype& start, long days,
                   const std::string& text) {
    const char kind = reading.state.kind ? reading.state.kind : 'R';
    ImportedEntry entry = entry_on(start.month, start.day, text, kind);
    if (kind != 'R' || days == 1) return add_entries(reading, {entry});
    if (days > 365) return Skip::other_rule;
    const std::chrono::year_month_day last = last_day(start, days);
    const int last_month = static_cast<int>(static_cast<unsigned>(last.month()));
    const int last_date = static_cast<int>(static_cast<unsigned>(last.day()));
    const bool crosses = static_cast<int>(last.year()) != start.year;
    entry.end_month = crosses ? 12 : last_month;
    entry.end_day = crosses ? 31 : last_date;
    if (!crosses) return add_entries(reading, {entry});
    ImportedEntry rest = entry_on(1, 1, text, kind);
    rest.end_month = last_month;
    rest.end_day = last_date;
    return add_entries(reading, {entry, rest});
}

// A reminder on a day of every month, or a range of days counted from it.
// A day past a month's end counts on into the next month, as the event's
// own days do; a day that some months lack has no line that shows only then.
Verdict add_monthly(Reading& reading, const icaltimetype& start, long days,
                    const std::string& text) {
    if (start.day > 28) return Skip::short_month_day;
    const long last = start.day + days - 1;
    if (last > 31) return Skip::across_month_end;
    ImportedEntry entry = entry_on(0, start.day, text, 'R');
    if (days > 1) entry.end_day = static_cast<int>(last);
    return add_entries(reading, {entry});
}

// The weekdays a rule lists (BYDAY), up to the value that ends the list.
std::span<const short> by_days(const icalrecurrencetype& rule) {
    std::size_t count = 0;
    while (count < std::size(rule.by_day) && rule.by_day[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return {rule.by_day, count};
}

// A Gregorian rule with none of the parts that pick times, days of the
// year, weeks or places in the set.
bool without_finer_parts(const icalrecurrencetype& rule) {
    return (!rule.rscale || !*rule.rscale) && is_empty(rule.by_second) &&
           is_empty(rule.by_minute) && is_empty(rule.by_hour) && is_empty(rule.by_year_day) &&
           is_empty(rule.by_week_no) && is_empty(rule.by_set_pos);
}

// The weekdays of a weekly rule, and those its days run on into.
std::set<int> weekdays_of(const icalrecurrencetype& rule, const icaltimetype& start, long days) {
    std::set<int> first_days;
    for (const short day : by_days(rule))
        first_days.insert(static_cast<int>(icalrecurrencetype_day_day_of_week(day)));
    if (first_days.empty()) first_days.insert(weekday_of(start));
    std::set<int> weekdays;
    for (const int weekday : first_days)
        for (long day = 0; day < std::min(days, 7L); ++day)
            weekdays.insert(static_cast<int>((weekday - 1 + day) % 7) + 1);
    return weekdays;
}

// A line for each weekday over every day of every month, its flag the weekday.
Verdict add_weekly(Reading& reading, const icalrecurrencetype& rule, const icaltimetype& start,
                   long days, const std::string& text) {
    std::vector<ImportedEntry> entries;
    const std::set<int> weekdays = weekdays_of(rule, start, days);
    for (const int weekday : weekdays) {
        ImportedEntry entry = entry_on(0, 1, text, 'R');
        entry.end_day = 31;
        entry.weekday = weekdays.size() == 7 ? 0 : weekday;
        entries.push_back(entry);
        if (weekdays.size() == 7) break;
    }
    return add_entries(reading, entries);
}

bool plain_weekly(const icalrecurrencetype& rule) {
    for (const short day : by_days(rule))
        if (icalrecurrencetype_day_position(day) != 0) return false;
    return without_finer_parts(rule) && is_empty(rule.by_month_day) && is_empty(rule.by_month);
}

Verdict weekly(const icalrecurrencetype& rule) {
    if (rule.interval > 1) return Skip::weeks_apart;
    if (!plain_weekly(rule)) return Skip::other_rule;
    return std::nullopt;
}

Verdict yearly_or_monthly(const icalrecurrencetype& rule, const icaltimetype& start) {
    if (!is_empty(rule.by_day)) return Skip::weekday_rule;
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    if (!yearly && rule.freq != ICAL_MONTHLY_RECURRENCE) return Skip::other_rule;
    const bool plain = rule.interval <= 1 && without_finer_parts(rule) &&
                       is_empty_or(rule.by_month_day, start.day) &&
                       (yearly ? is_empty_or(rule.by_month, start.month) : is_empty(rule.by_month));
    if (!plain) return Skip::other_rule;
    return std::nullopt;
}

Verdict rule_verdict(const icalrecurrencetype& rule, const icaltimetype& start) {
    if (rule.count > 0 || !icaltime_is_null_time(rule.until)) return Skip::ending_rule;
    if (rule.freq == ICAL_DAILY_RECURRENCE) return Skip::daily;
    if (rule.freq == ICAL_WEEKLY_RECURRENCE) return weekly(rule);
    return yearly_or_monthly(rule, start);
}

// The day at the head of a date text: "20131210Z", a date with a stray zone
// that libical refuses, is still December 10, 2013.
icaltimetype date_in(std::string_view text) {
    icaltimetype time = icaltime_null_time();
    if (text.size() < 8 || !all_digits(text.substr(0, 8))) return time;
    time.year = number_of(text.substr(0, 4));
    time.month = number_of(text.substr(4, 2));
    time.day = number_of(text.substr(6, 2));
    time.is_date = 1;
    return time;
}

// libical's note on a property it refused: "... in RDATE property.
// Removing entire property: VALUE", the value with its ';' escaped.
std::optional<std::string> refused_value(icalproperty* error, std::string_view property) {
    const char* note = icalproperty_get_xlicerror(error);
    if (!note) return std::nullopt;
    const std::string_view text = note;
    const std::string in = "in " + std::string(property) + " property";
    constexpr std::string_view head = "Removing entire property: ";
    const std::size_t value = text.find(head);
    if (text.find(in) == std::string_view::npos || value == std::string_view::npos)
        return std::nullopt;
    std::string result;
    for (const char c : text.substr(value + head.size()))
        if (c != '\\' || (!result.empty() && result.back() == '\\')) result += c;
    return result;
}

std::vector<std::string> refused_values(icalcomponent* event, std::string_view property) {
    std::vector<std::string> values;
    for (icalproperty* error = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
         error; error = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY))
        if (std::optional<std::string> value = refused_value(error, property))
            values.push_back(*value);
    return values;
}

// The days an event adds to its start or rule: RDATEs, those libical read and
// those it refused for a stray zone; to a start alone also the days of its
// occurrences given apart (those of a rule only move one of its days).
std::vector<icaltimetype> added_days(const Reading& reading, const Event& event, bool by_rule) {
    std::vector<icaltimetype> days;
    for (icalproperty* rdate =
             icalcomponent_get_first_property(event.component, ICAL_RDATE_PROPERTY);
         rdate; rdate = icalcomponent_get_next_property(event.component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
        days.push_back(icaltime_is_null_time(value.time) ? value.period.start : value.time);
    }
    for (const std::string& refused : refused_values(event.component, "RDATE"))
        for (std::size_t at = 0; at < refused.size();) {
            const std::size_t comma = std::min(refused.find(',', at), refused.size());
            days.push_back(date_in(std::string_view(refused).substr(at, comma - at)));
            at = comma + 1;
        }
    if (const auto found = reading.instance_days.find(event.uid);
        !by_rule && found != reading.instance_days.end())
        days.insert(days.end(), found->second.begin(), found->second.end());
    return days;
}

// The part of a refused rule that libical cannot read, such as "BYDAY=XX".
std::string part_at_fault(const std::string& rule) {
    for (std::size_t at = 0; at < rule.size();) {
        const std::size_t end = std::min(rule.find(';', at), rule.size());
        const std::string part = rule.substr(at, end - at);
        const bool is_freq = same_folded(part.substr(0, 5), "FREQ=");
        const std::string alone = is_freq ? part : "FREQ=YEARLY;" + part;
        icalerror_clear_errno();
        const icalrecurrencetype parsed = icalrecurrencetype_from_string(alone.c_str());
        // The parse gives its RSCALE to the caller.
        icalmemory_free_buffer(parsed.rscale);
        if (parsed.freq == ICAL_NO_RECURRENCE) return part;
        at = end + 1;
    }
    return rule;
}

bool same_day_of_year(const icaltimetype& a, const icaltimetype& b) {
    return a.month == b.month && a.day == b.day;
}

// Whether a rule's line shows on an added day as well.
bool on_rule(const icalrecurrencetype& rule, const icaltimetype& start, const icaltimetype& day,
             long days) {
    if (rule.freq == ICAL_YEARLY_RECURRENCE) return same_day_of_year(day, start);
    if (rule.freq == ICAL_MONTHLY_RECURRENCE) return day.day == start.day;
    return weekdays_of(rule, start, days).contains(weekday_of(day));
}

// An event on its own days alone: Google's birthdays come as one day with
// earlier years added, or as one occurrence a year given apart.
Verdict listed_days(Reading& reading, const std::vector<icaltimetype>& added,
                    const icaltimetype& start, long days, const std::string& text) {
    bool other_year = false;
    for (const icaltimetype& day : added) {
        if (!is_date(day) || !same_day_of_year(day, start)) return Skip::listed_days;
        other_year |= day.year != start.year;
    }
    if (!other_year) return Skip::single_event;
    return add_yearly(reading, start, days, text);
}

Verdict by_rule(Reading& reading, const Event& event, const icalrecurrencetype& rule,
                const icaltimetype& start) {
    if (const Verdict verdict = rule_verdict(rule, start)) return verdict;
    const long days = days_of(event.component, start);
    for (const icaltimetype& day : added_days(reading, event, true))
        if (!is_date(day) || !on_rule(rule, start, day, days)) return Skip::days_off_rule;
    if (rule.freq == ICAL_WEEKLY_RECURRENCE)
        return add_weekly(reading, rule, start, days, event.text);
    return rule.freq == ICAL_YEARLY_RECURRENCE ? add_yearly(reading, start, days, event.text)
                                               : add_monthly(reading, start, days, event.text);
}

bool is_cancelled(const Event& event) {
    return icalcomponent_get_status(event.component) == ICAL_STATUS_CANCELLED;
}

// Whether an event, or an occurrence given apart, may give an entry at
// all: it is not cancelled, and it has a summary and a start date, in `start`.
Verdict cancelled_or_incomplete(const Event& event, icaltimetype& start) {
    if (is_cancelled(event)) return Skip::cancelled;
    // A timed event keeps the date that it has in its own zone, as written.
    start = icalcomponent_get_dtstart(event.component);
    if (event.text.empty() || !is_date(start)) return Skip::event_incomplete;
    return std::nullopt;
}

// An event that is no occurrence given apart, or that lacks its END.
Verdict read_event(Reading& reading, const Event& event, std::string& part) {
    if (event.unended) return Skip::event_unended;
    icaltimetype start = icaltime_null_time();
    if (const Verdict verdict = cancelled_or_incomplete(event, start)) return verdict;
    if (const std::vector<std::string> refused = refused_values(event.component, "RRULE");
        !refused.empty()) {
        part = part_at_fault(refused.front());
        return Skip::malformed_rule;
    }
    icalproperty* rule = icalcomponent_get_first_property(event.component, ICAL_RRULE_PROPERTY);
    if (rule && icalcomponent_get_next_property(event.component, ICAL_RRULE_PROPERTY))
        return Skip::other_rule;
    const icalrecurrencetype recurrence =
        rule ? icalproperty_get_rrule(rule) : icalrecurrencetype{};
    // A rule that gives one occurrence gives only the start.
    const bool once = !rule || (recurrence.count == 1 && icaltime_is_null_time(recurrence.until));
    if (!once) return by_rule(reading, event, recurrence, start);
    return listed_days(reading, added_days(reading, event, false), start,
                       days_of(event.component, start), event.text);
}

// Occurrences given apart whose event is not in the file stand for it
// together: the first of them is read as the event, the rest as its days.
Verdict read_instance(Reading& reading, const Event& event, std::set<std::string>& seen) {
    if (reading.masters.contains(event.uid) || !seen.insert(event.uid).second)
        return Skip::occurrence;
    icaltimetype start = icaltime_null_time();
    if (const Verdict verdict = cancelled_or_incomplete(event, start)) return verdict;
    const std::vector<icaltimetype>& days = reading.instance_days[event.uid];
    const long length = days_of(event.component, start);
    const Verdict verdict = listed_days(reading, days, start, length, event.text);
    return verdict == Skip::single_event || verdict == Skip::listed_days ? Skip::occurrence
                                                                         : verdict;
}

// The summary as one line; one of control characters alone, which are taken
// out of what is written, is none.
std::string summary_of(icalcomponent* component) {
    const char* summary = icalcomponent_get_summary(component);
    const std::string text = one_line(summary ? summary : "");
    std::string shown = text;
    return drop_controls(shown) > 0 && shown.empty() ? std::string() : text;
}

Event event_of(const std::string& path, icalcomponent* component) {
    const char* uid = icalcomponent_get_uid(component);
    Event event{component, path, summary_of(component), uid ? uid : ""};
    const std::string line = mark_of(component, line_mark);
    if (!line.empty()) event.where += ":" + line;
    event.instance = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
    event.unended = !mark_of(component, unended_mark).empty();
    return event;
}

void collect(Reading& reading, icalcomponent* parent) {
    for (icalcomponent* child = icalcomponent_get_first_component(parent, ICAL_VEVENT_COMPONENT);
         child; child = icalcomponent_get_next_component(parent, ICAL_VEVENT_COMPONENT))
        reading.events.push_back(event_of(reading.path, child));
}

// The events at the top of each calendar; a file of bare events is one calendar.
void collect_events(Reading& reading, icalcomponent* root) {
    const icalcomponent_kind kind = icalcomponent_isa(root);
    if (kind == ICAL_VEVENT_COMPONENT) reading.events.push_back(event_of(reading.path, root));
    if (kind != ICAL_XROOT_COMPONENT) {
        collect(reading, root);
        return;
    }
    for (icalcomponent* child = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(child) == ICAL_VEVENT_COMPONENT)
            reading.events.push_back(event_of(reading.path, child));
        else if (icalcomponent_isa(child) == ICAL_VCALENDAR_COMPONENT)
            collect(reading, child);
    }
}

void read_events(Reading& reading) {
    for (const Event& event : reading.events) {
        if (event.unended || event.uid.empty()) continue;
        if (!event.instance) {
            reading.masters.insert(event.uid);
            continue;
        }
        if (is_cancelled(event)) continue;
        std::vector<icaltimetype>& days = reading.instance_days[event.uid];
        days.push_back(icalcomponent_get_recurrenceid(event.component));
        days.push_back(icalcomponent_get_dtstart(event.component));
    }
    std::set<std::string> instances_seen;
    for (const Event& event : reading.events) {
        std::string part;
        const Verdict skipped = event.instance && !event.unended
                                    ? read_instance(reading, event, instances_seen)
                                    : read_event(reading, event, part);
        if (!skipped) continue;
        const std::string name = event.text.empty() ? "(no summary)" : event.text;
        count_skip(reading.state, *skipped, event.where, part.empty() ? name : part + ": " + name);
    }
}

// Events that libical put inside another component, or did not keep, are
// counted by the lines that the check saw them begin on.
void count_unread(Reading& reading, const std::vector<std::size_t>& event_lines) {
    std::set<std::string> read;
    for (const Event& event : reading.events) read.insert(event.where);
    for (const std::size_t line : event_lines) {
        const std::string where = reading.path + ":" + std::to_string(line);
        if (!read.contains(where))
            count_skip(reading.state, Skip::event_unread, where, "(not read)");
    }
}

} // namespace

int read_icalendar(std::string_view bytes, const std::string& path, ImportState& state) {
    CheckedCalendar checked;
    if (!check_nesting(bytes, checked))
        return note_error(state, path + ":" + std::to_string(checked.too_deep_at) +
                                     ": error: components nested more than " +
                                     std::to_string(deepest_nesting) +
                                     " deep; no calendar read from it");
    // A fault in the input is the parser's to report in the tree, not to abort on.
    icalerror_set_errors_are_fatal(0);
    const std::unique_ptr<icalcomponent, ComponentFree> root{
        icalparser_parse_string(checked.text.c_str())};
    if (!root) return note_error(state, path + ": error: no calendar can be read from it");
    Reading reading{state, path, {}, {}, {}, {}};
    collect_events(reading, root.get());
    read_events(reading);
    count_unread(reading, checked.event_lines);
    return 1;
}

} // namespace nivex::tools
