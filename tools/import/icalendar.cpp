#include "tools/import/icalendar.hpp"

#include "calendar/day_numbers.hpp"
#include "platform/ascii.hpp"
#include "platform/zones.hpp"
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
#include <tuple>
#include <vector>

namespace nivex::tools {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

// Why an event gives no entry, or nothing when it gives one.
using Verdict = std::optional<Skip>;

using OwnedComponent = std::unique_ptr<icalcomponent, ComponentFree>;

struct ZoneFree {
    void operator()(icaltimezone* zone) const { icaltimezone_free(zone, 1); }
};

struct Event {
    icalcomponent* component;
    std::string where; // FILE:LINE of its BEGIN
    std::string text;  // the summary as one line
    std::string uid;
    std::string calendar_zone; // X-WR-TIMEZONE, for its floating times
    bool instance = false;     // one occurrence of another event (RECURRENCE-ID)
    bool unended = false;
    mutable std::string zone_unknown; // the TZID of a time of it that no zone answers to
};

// How far a time moves to be where the user is: whole days, and the time of day there.
struct Move {
    long days = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What the events of one file have in common while they are read.
struct Reading {
    ImportState& state;
    const std::string& path;
    std::vector<Event> events;
    std::set<std::string> masters; // UIDs of events, not occurrences
    std::map<std::string, std::vector<icaltimetype>> instance_days; // by UID
    std::set<std::string> lines; // the entries made so far, to give each once
    std::map<std::string, const GivenComponent*> file_zones; // the VTIMEZONEs, by TZID
    std::map<std::string, std::unique_ptr<icaltimezone, ZoneFree>> zones_read;
    std::map<std::string, std::optional<Move>> moves; // by zone and time, once worked out
    std::map<std::string, std::string> zone_paths;    // the zone database's file of each TZID
    int year = 0; // this year where the user is, whose occurrence places a time
};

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

// The zone name that a producer's prefix hides: libical's own
// "/freeassociation.sourceforge.net/Tzfile/Europe/Berlin", or a site and a
// version, as in "/mozilla.org/20050126_1/Europe/Berlin".
std::string_view without_producer_prefix(std::string_view tzid) {
    constexpr std::string_view libical_prefix = "/freeassociation.sourceforge.net/";
    if (tzid.starts_with(libical_prefix)) {
        tzid.remove_prefix(libical_prefix.size());
        if (tzid.starts_with("Tzfile/")) tzid.remove_prefix(7);
        return tzid;
    }
    for (const std::string_view site : {"/mozilla.org/", "/softwarestudio.org/", "/citadel.org/"}) {
        if (!tzid.starts_with(site)) continue;
        tzid.remove_prefix(site.size());
        const std::size_t slash = tzid.find('/');
        return slash == std::string_view::npos ? std::string_view() : tzid.substr(slash + 1);
    }
    return tzid;
}

// The TZID that the property was written with, which the check renamed.
std::string zone_of(icalproperty* property) {
    if (!property) return {};
    for (icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_X_PARAMETER);
         parameter; parameter = icalproperty_get_next_parameter(property, ICAL_X_PARAMETER)) {
        const char* name = icalparameter_get_xname(parameter);
        const char* value = icalparameter_get_xvalue(parameter);
        if (!name || !value || zone_parameter != name) continue;
        std::string_view zone = value;
        if (zone.size() >= 2 && zone.starts_with('"') && zone.ends_with('"'))
            zone = zone.substr(1, zone.size() - 2);
        return std::string(zone);
    }
    return {};
}

// One of the file's VTIMEZONEs as libical reads it, made once; null when it
// has none by that TZID or libical cannot make a zone of it.
icaltimezone* file_zone(Reading& reading, const std::string& tzid) {
    if (const auto made = reading.zones_read.find(tzid); made != reading.zones_read.end())
        return made->second.get();
    std::unique_ptr<icaltimezone, ZoneFree>& zone = reading.zones_read[tzid];
    const auto given = reading.file_zones.find(tzid);
    if (given == reading.file_zones.end()) return nullptr;
    icalcomponent* component = icalparser_parse_string(given->second->text.c_str());
    if (!component) return nullptr;
    if (icalcomponent_isa(component) != ICAL_VTIMEZONE_COMPONENT) {
        icalcomponent_free(component);
        return nullptr;
    }
    zone.reset(icaltimezone_new());
    // The zone takes the component, even when it refuses it.
    if (!icaltimezone_set_component(zone.get(), component)) zone.reset();
    return zone.get();
}

// The occurrence that stands for a yearly time: this year's, or for
// February 29 that of the next leap year.
int occurrence_year(const Reading& reading, int month, int day) {
    int year = reading.year;
    while (day > month_length(month, year)) ++year;
    return year;
}

// The seconds since 1970 of a time in a named zone: the zone database's
// zone of that name, else the file's VTIMEZONE; none when neither knows it.
std::optional<std::int64_t> seconds_in(Reading& reading, const icaltimetype& time,
                                       const std::string& tzid) {
    const auto known = reading.zone_paths.find(tzid);
    const std::string& zone_path = known != reading.zone_paths.end()
                                       ? known->second
                                       : reading.zone_paths[tzid] =
                                             platform::zone_file(without_producer_prefix(tzid));
    if (!zone_path.empty())
        return platform::seconds_at(
            {time.year, time.month, time.day, time.hour, time.minute, time.second}, zone_path);
    if (icaltimezone* zone = file_zone(reading, tzid))
        return static_cast<std::int64_t>(icaltime_as_timet_with_zone(time, zone));
    return std::nullopt;
}

std::string move_key(const icaltimetype& time, const std::string& tzid) {
    return tzid + '\n' + std::to_string(time.month) + ' ' + std::to_string(time.day) + ' ' +
           std::to_string(time.hour) + ' ' + std::to_string(time.minute) + ' ' +
           std::to_string(time.second);
}

// The occurrence that stands for a time: this year's, as the line shows every year.
icaltimetype occurrence_of(const Reading& reading, icaltimetype time) {
    time.year = occurrence_year(reading, time.month, time.day);
    time.zone = nullptr;
    return time;
}

std::optional<std::int64_t> occurrence_seconds(Reading& reading, const icaltimetype& occurrence,
                                               const std::string& tzid) {
    if (!tzid.empty()) return seconds_in(reading, occurrence, tzid);
    return platform::seconds_at({occurrence.year, occurrence.month, occurrence.day, occurrence.hour,
                                 occurrence.minute, occurrence.second},
                                {});
}

std::optional<Move> move_at(const icaltimetype& occurrence,
                            const std::optional<std::int64_t>& seconds) {
    if (!seconds) return std::nullopt;
    const platform::CivilTime here = platform::user_time_at(*seconds);
    using namespace std::chrono;
    const sys_days day_here =
        year_month_day{year{static_cast<int>(here.year)}, month{static_cast<unsigned>(here.month)},
                       day{static_cast<unsigned>(here.day)}};
    return Move{(day_here - day_of(occurrence)).count(), here.hour, here.minute, here.second};
}

// How a time of a zone (UTC when `tzid` is empty) moves to be where the user
// is, taken from this year's occurrence.
std::optional<Move> move_of(Reading& reading, const icaltimetype& time, const std::string& tzid) {
    const std::string key = move_key(time, tzid);
    if (const auto known = reading.moves.find(key); known != reading.moves.end())
        return known->second;
    const icaltimetype occurrence = occurrence_of(reading, time);
    return reading.moves[key] = move_at(occurrence, occurrence_seconds(reading, occurrence, tzid));
}

// A time of the event as it is where the user is: a timed one in a zone
// (its TZID, UTC, or for a floating time the calendar's X-WR-TIMEZONE)
// moves to its day and time there; a date, a floating time of a calendar
// that names no zone, and a time in a zone not known stay as written.
icaltimetype placed(Reading& reading, const Event& event, icaltimetype time,
                    const std::string& tzid) {
    if (time.is_date || !is_date(time)) return time;
    const bool utc = icaltime_is_utc(time);
    const std::string zone = utc ? std::string() : !tzid.empty() ? tzid : event.calendar_zone;
    if (!utc && zone.empty()) return time;
    const std::optional<Move> move = move_of(reading, time, zone);
    if (!move) {
        if (event.zone_unknown.empty()) event.zone_unknown = zone;
        return time;
    }
    const std::chrono::year_month_day moved{day_of(time) + std::chrono::days{move->days}};
    time.year = static_cast<int>(moved.year());
    time.month = static_cast<int>(static_cast<unsigned>(moved.month()));
    time.day = static_cast<int>(static_cast<unsigned>(moved.day()));
    time.hour = move->hour;
    time.minute = move->minute;
    time.second = move->second;
    time.zone = nullptr;
    return time;
}

icalproperty* first_of(const Event& event, icalproperty_kind kind) {
    return icalcomponent_get_first_property(event.component, kind);
}

icaltimetype placed_start(Reading& reading, const Event& event) {
    return placed(reading, event, icalcomponent_get_dtstart(event.component),
                  zone_of(first_of(event, ICAL_DTSTART_PROPERTY)));
}

// The end: DTEND in its own zone, or the start and DURATION in the start's.
icaltimetype placed_end(Reading& reading, const Event& event) {
    icalproperty* end = first_of(event, ICAL_DTEND_PROPERTY);
    const std::string zone = zone_of(end ? end : first_of(event, ICAL_DTSTART_PROPERTY));
    return placed(reading, event, icalcomponent_get_dtend(event.component), zone);
}

// The days an event covers: an all-day event ends the day before its end; a
// timed one on its end's day, unless it ends at midnight.
long days_of(Reading& reading, const Event& event, const icaltimetype& start) {
    const icaltimetype end = placed_end(reading, event);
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
    // A reminder's day counts on past its month's end, so a line of
    // February 29 would show on March 1 of a common year.
    if (kind == 'R' && start.month == 2 && start.day == 29) return Skip::leap_day;
    ImportedEntry entry = entry_on(start.month, start.day, text, kind);
    if (kind != 'R' || days == 1) return add_entries(reading, {entry});
    if (days > 365) return Skip::longer_than_a_year;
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

// The weekdays of a weekly rule, and those its days run on into; the
// weekdays it lists are moved by `moved` days, as its start was.
std::set<int> weekdays_of(const icalrecurrencetype& rule, const icaltimetype& start, long days,
                          long moved) {
    std::set<int> first_days;
    for (const short day : by_days(rule))
        first_days.insert(
            static_cast<int>(((icalrecurrencetype_day_day_of_week(day) - 1 + moved) % 7 + 7) % 7) +
            1);
    if (first_days.empty()) first_days.insert(weekday_of(start));
    std::set<int> weekdays;
    for (const int weekday : first_days)
        for (long day = 0; day < std::min(days, 7L); ++day)
            weekdays.insert(static_cast<int>((weekday - 1 + day) % 7) + 1);
    return weekdays;
}

// A line for each weekday over every day of every month, its flag the weekday.
Verdict add_weekly(Reading& reading, const icalrecurrencetype& rule, const icaltimetype& start,
                   long days, long moved, const std::string& text) {
    std::vector<ImportedEntry> entries;
    const std::set<int> weekdays = weekdays_of(rule, start, days, moved);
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
std::vector<icaltimetype> added_days(Reading& reading, const Event& event, bool by_rule) {
    std::vector<icaltimetype> days;
    for (icalproperty* rdate =
             icalcomponent_get_first_property(event.component, ICAL_RDATE_PROPERTY);
         rdate; rdate = icalcomponent_get_next_property(event.component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
        days.push_back(placed(reading, event,
                              icaltime_is_null_time(value.time) ? value.period.start : value.time,
                              zone_of(rdate)));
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
             long days, long moved) {
    if (rule.freq == ICAL_YEARLY_RECURRENCE) return same_day_of_year(day, start);
    if (rule.freq == ICAL_MONTHLY_RECURRENCE) return day.day == start.day;
    return weekdays_of(rule, start, days, moved).contains(weekday_of(day));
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

// The rule is read against the start as written, its lines made from the
// start where the user is.
Verdict by_rule(Reading& reading, const Event& event, const icalrecurrencetype& rule,
                const icaltimetype& written, const icaltimetype& start) {
    if (const Verdict verdict = rule_verdict(rule, written)) return verdict;
    const long days = days_of(reading, event, start);
    const long moved = (day_of(start) - day_of(written)).count();
    for (const icaltimetype& day : added_days(reading, event, true))
        if (!is_date(day) || !on_rule(rule, start, day, days, moved)) return Skip::days_off_rule;
    if (rule.freq == ICAL_WEEKLY_RECURRENCE)
        return add_weekly(reading, rule, start, days, moved, event.text);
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
    start = icalcomponent_get_dtstart(event.component);
    if (event.text.empty() || !is_date(start)) return Skip::event_incomplete;
    return std::nullopt;
}

// An event that is no occurrence given apart, or that lacks its END.
Verdict read_event(Reading& reading, const Event& event, std::string& part) {
    if (event.unended) return Skip::event_unended;
    icaltimetype written = icaltime_null_time();
    if (const Verdict verdict = cancelled_or_incomplete(event, written)) return verdict;
    const icaltimetype start = placed_start(reading, event);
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
    if (!once) return by_rule(reading, event, recurrence, written, start);
    return listed_days(reading, added_days(reading, event, false), start,
                       days_of(reading, event, start), event.text);
}

// Occurrences given apart whose event is not in the file stand for it
// together: the first of them is read as the event, the rest as its days.
Verdict read_instance(Reading& reading, const Event& event, std::set<std::string>& seen) {
    if (reading.masters.contains(event.uid) || !seen.insert(event.uid).second)
        return Skip::occurrence;
    icaltimetype written = icaltime_null_time();
    if (const Verdict verdict = cancelled_or_incomplete(event, written)) return verdict;
    const icaltimetype start = placed_start(reading, event);
    const std::vector<icaltimetype>& days = reading.instance_days[event.uid];
    const long length = days_of(reading, event, start);
    const Verdict verdict = listed_days(reading, days, start, length, event.text);
    return verdict == Skip::single_event || verdict == Skip::listed_days ? Skip::occurrence
                                                                         : verdict;
}

// The summary as one line; one of control characters alone, which are taken
// out of what is written, is none.
std::string summary_of(icalcomponent* component) {
    const char* summary = icalcomponent_get_summary(component);
    const std::string text = one_line(summary ? summary : "");
    return only_controls(text) ? std::string() : text;
}

Event event_of(const std::string& path, icalcomponent* component, const GivenComponent& given) {
    const char* uid = icalcomponent_get_uid(component);
    Event event{component,
                path + ":" + std::to_string(given.line),
                summary_of(component),
                uid ? uid : "",
                given.calendar_zone,
                false,
                false,
                {}};
    event.instance = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
    event.unended = given.unended;
    return event;
}

// A time in a zone that neither the zone database nor the file knows keeps
// its date as written, and is told in the summary.
void count_unknown_zone(ImportState& state, const Event& event, const std::string& name) {
    ++state.zones_unknown;
    if (state.verbose)
        state.notes.push_back(event.where + ": time zone not known, the date kept as written: " +
                              event.zone_unknown + ": " + name);
}

// The timed values of an event, each with the zone it is in: the start, the
// end, the RDATEs and the RECURRENCE-ID; UTC as an empty zone.
std::vector<std::pair<icaltimetype, std::string>> timed_values(const Event& event) {
    std::vector<std::pair<icaltimetype, std::string>> values;
    const auto add = [&](const icaltimetype& time, icalproperty* property) {
        if (time.is_date || !is_date(time)) return;
        const std::string tzid = zone_of(property);
        if (icaltime_is_utc(time))
            values.emplace_back(time, std::string());
        else if (!tzid.empty() || !event.calendar_zone.empty())
            values.emplace_back(time, tzid.empty() ? event.calendar_zone : tzid);
    };
    icalproperty* start = first_of(event, ICAL_DTSTART_PROPERTY);
    icalproperty* end = first_of(event, ICAL_DTEND_PROPERTY);
    add(icalcomponent_get_dtstart(event.component), start);
    add(icalcomponent_get_dtend(event.component), end ? end : start);
    for (icalproperty* rdate = first_of(event, ICAL_RDATE_PROPERTY); rdate;
         rdate = icalcomponent_get_next_property(event.component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
        add(icaltime_is_null_time(value.time) ? value.period.start : value.time, rdate);
    }
    if (icalproperty* id = first_of(event, ICAL_RECURRENCEID_PROPERTY))
        add(icalcomponent_get_recurrenceid(event.component), id);
    return values;
}

// Works out the moves of all the events' times before they are read, zone
// by zone and then all where the user is, so that the C library loads each
// zone once, not twice for every time.
void plan_moves(Reading& reading) {
    std::map<std::string, std::map<std::string, icaltimetype>> by_zone; // occurrences by key
    for (const Event& event : reading.events)
        for (const auto& [time, tzid] : timed_values(event))
            by_zone[tzid].emplace(move_key(time, tzid), occurrence_of(reading, time));
    std::vector<std::tuple<std::string, icaltimetype, std::optional<std::int64_t>>> seconds;
    for (const auto& [tzid, times] : by_zone)
        for (const auto& [key, occurrence] : times)
            seconds.emplace_back(key, occurrence, occurrence_seconds(reading, occurrence, tzid));
    for (const auto& [key, occurrence, at] : seconds) reading.moves[key] = move_at(occurrence, at);
}

void read_events(Reading& reading) {
    plan_moves(reading);
    for (const Event& event : reading.events) {
        if (event.unended || event.uid.empty()) continue;
        if (!event.instance) {
            reading.masters.insert(event.uid);
            continue;
        }
        if (is_cancelled(event)) continue;
        std::vector<icaltimetype>& days = reading.instance_days[event.uid];
        days.push_back(placed(reading, event, icalcomponent_get_recurrenceid(event.component),
                              zone_of(first_of(event, ICAL_RECURRENCEID_PROPERTY))));
        days.push_back(placed_start(reading, event));
    }
    std::set<std::string> instances_seen;
    for (const Event& event : reading.events) {
        std::string part;
        const Verdict skipped = event.instance && !event.unended
                                    ? read_instance(reading, event, instances_seen)
                                    : read_event(reading, event, part);
        const std::string name = event.text.empty() ? "(no summary)" : event.text;
        if (!event.zone_unknown.empty()) count_unknown_zone(reading.state, event, name);
        if (!skipped) continue;
        count_skip(reading.state, *skipped, event.where, part.empty() ? name : part + ": " + name);
    }
}

constexpr Skip skip_for(Oversize oversize) {
    return oversize == Oversize::properties   ? Skip::many_properties
           : oversize == Oversize::parameters ? Skip::many_parameters
                                              : Skip::long_line;
}

// Each event is read by libical alone, so that what one holds never slows
// the reading of the others; its zones are the file's VTIMEZONEs, which the
// reader looks up by their TZIDs.
struct Unread {
    Skip why;
    std::string where;
    std::string what;
};

void parse_events(Reading& reading, const CheckedCalendar& checked,
                  std::vector<OwnedComponent>& parsed, std::vector<Unread>& unread) {
    for (const GivenComponent& zone : checked.zones)
        if (zone.oversize == Oversize::none && !zone.zone_id.empty())
            reading.file_zones.emplace(zone.zone_id, &zone);
        else if (zone.oversize != Oversize::none)
            unread.push_back({skip_for(zone.oversize),
                              reading.path + ":" + std::to_string(zone.oversize_at),
                              zone.oversize_name + " in the time zone (VTIMEZONE) at line " +
                                  std::to_string(zone.line)});
    for (const GivenComponent& given : checked.events) {
        const std::string where = reading.path + ":" + std::to_string(given.line);
        if (given.oversize != Oversize::none) {
            unread.push_back(
                {skip_for(given.oversize), reading.path + ":" + std::to_string(given.oversize_at),
                 given.oversize_name + " in the event at line " + std::to_string(given.line)});
            continue;
        }
        icalcomponent* component =
            given.inside_other ? nullptr : icalparser_parse_string(given.text.c_str());
        if (component && icalcomponent_isa(component) != ICAL_VEVENT_COMPONENT) {
            icalcomponent_free(component);
            component = nullptr;
        }
        if (!component) {
            unread.push_back({Skip::event_unread, where, "(not read)"});
            continue;
        }
        parsed.emplace_back(component);
        reading.events.push_back(event_of(reading.path, component, given));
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
    Reading reading{state, path, {}, {}, {}, {}, {}, {}, {}, {}, platform::user_year()};
    std::vector<OwnedComponent> parsed;
    std::vector<Unread> unread;
    parse_events(reading, checked, parsed, unread);
    read_events(reading);
    for (const Unread& skipped : unread)
        count_skip(state, skipped.why, skipped.where, skipped.what);
    return 1;
}

} // namespace nivex::tools
