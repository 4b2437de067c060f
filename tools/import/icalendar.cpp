#include "tools/import/icalendar.hpp"

#include "calendar/day_numbers.hpp"
#include "tools/import/text.hpp"

#include <libical/ical.h>

#include <chrono>
#include <memory>
#include <optional>

namespace nivex::tools {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

// Why a rule gives no entry, or nothing when it gives one.
using Verdict = std::optional<Skip>;

// A list of a rule's BY parts ends early with this value.
bool is_empty(const short* values) {
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Empty, or the one value `wanted`.
bool is_empty_or(const short* values, int wanted) {
    return is_empty(values) || (values[0] == wanted && values[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

Verdict yearly_or_monthly(const icalrecurrencetype& rule, const icaltimetype& start) {
    if (rule.count > 0 || !icaltime_is_null_time(rule.until)) return Skip::ending_rule;
    if (rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE)
        return Skip::daily_or_weekly;
    if (!is_empty(rule.by_day)) return Skip::weekday_rule;
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    if (!yearly && rule.freq != ICAL_MONTHLY_RECURRENCE) return Skip::other_rule;
    const bool plain = rule.interval <= 1 && (!rule.rscale || !*rule.rscale) &&
                       is_empty(rule.by_second) && is_empty(rule.by_minute) &&
                       is_empty(rule.by_hour) && is_empty(rule.by_year_day) &&
                       is_empty(rule.by_week_no) && is_empty(rule.by_set_pos) &&
                       is_empty_or(rule.by_month_day, start.day) &&
                       (yearly ? is_empty_or(rule.by_month, start.month) : is_empty(rule.by_month));
    if (!plain) return Skip::other_rule;
    return std::nullopt;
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

// The whole days of an all-day event (its end is the day after its last);
// 1 for an event with a time.
long days_of(icalcomponent* event, const icaltimetype& start) {
    const icaltimetype end = icalcomponent_get_dtend(event);
    if (!start.is_date || !is_date(end)) return 1;
    const long days = (day_of(end) - day_of(start)).count();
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

// A yearly range is one stretch of the calendar year, so a range across the
// new year becomes one up to December 31 and one from January 1.
Verdict add_yearly(ImportState& state, const icaltimetype& start, long days,
                   const std::string& text) {
    const char kind = state.kind ? state.kind : 'R';
    ImportedEntry entry = entry_on(start.month, start.day, text, kind);
    if (kind != 'R' || days == 1) {
        state.entries.push_back(entry);
        return std::nullopt;
    }
    if (days > 365) return Skip::other_rule;
    const std::chrono::year_month_day last = last_day(start, days);
    const int last_month = static_cast<int>(static_cast<unsigned>(last.month()));
    const int last_date = static_cast<int>(static_cast<unsigned>(last.day()));
    const bool crosses = static_cast<int>(last.year()) != start.year;
    entry.end_month = crosses ? 12 : last_month;
    entry.end_day = crosses ? 31 : last_date;
    state.entries.push_back(entry);
    if (!crosses) return std::nullopt;
    ImportedEntry rest = entry_on(1, 1, text, kind);
    rest.end_month = last_month;
    rest.end_day = last_date;
    state.entries.push_back(rest);
    return std::nullopt;
}

// A reminder on a day of every month; when it lasts several days, a monthly
// range, whose last day may fall in the next month.
Verdict add_monthly(ImportState& state, const icaltimetype& start, long days,
                    const std::string& text) {
    if (days > 28) return Skip::other_rule;
    ImportedEntry entry = entry_on(0, start.day, text, 'R');
    if (days > 1)
        entry.end_day = static_cast<int>(static_cast<unsigned>(last_day(start, days).day()));
    state.entries.push_back(entry);
    return std::nullopt;
}

Verdict read_event(ImportState& state, icalcomponent* event, const std::string& text) {
    // A timed event keeps the date that it has in its own zone, as written.
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (text.empty() || !is_date(start)) return Skip::event_incomplete;
    icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!rule) return Skip::single_event;
    if (icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) return Skip::other_rule;
    const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
    if (const Verdict verdict = yearly_or_monthly(recurrence, start)) return verdict;
    const long days = days_of(event, start);
    return recurrence.freq == ICAL_YEARLY_RECURRENCE ? add_yearly(state, start, days, text)
                                                     : add_monthly(state, start, days, text);
}

void read_events(ImportState& state, icalcomponent* calendar, const std::string& path) {
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const char* summary = icalcomponent_get_summary(event);
        const std::string text = one_line(summary ? summary : "");
        const Verdict skipped = read_event(state, event, text);
        if (!skipped) continue;
        count_skip(state, *skipped, path, text);
    }
}

} // namespace

int read_icalendar(std::string_view bytes, const std::string& path, ImportState& state) {
    // A fault in the input is the parser's to report in the tree, not to abort on.
    icalerror_set_errors_are_fatal(0);
    const std::string text(bytes);
    const std::unique_ptr<icalcomponent, ComponentFree> root{icalparser_parse_string(text.c_str())};
    if (!root) {
        state.notes.push_back(path + ": error: no calendar can be read from it");
        ++state.errors;
        return 0;
    }
    // Several calendars in one file come inside a root of their own.
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        read_events(state, root.get(), path);
        return 1;
    }
    for (icalcomponent* calendar =
             icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
         calendar;
         calendar = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
        read_events(state, calendar, path);
    return 1;
}

} // namespace nivex::tools
