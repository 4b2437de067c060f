#include "platform/clock.hpp"

#include <chrono>

namespace nivex::platform {

namespace {

namespace chr = std::chrono;

// The calendar repeats itself every 400 years, and those are whole weeks: a
// date is moved by whole cycles into chrono's years, and the cycles added back.
constexpr Year cycle_years = 400;
constexpr std::int64_t cycle_days = 146097;
constexpr std::int64_t day_seconds = 86400;

// Far beyond every year a time_t reaches, and far inside what the day
// arithmetic below holds without overflow.
constexpr Year year_limit = 1'000'000'000'000;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A date as whole cycles of 400 years and its place within chrono's years.
struct CycleDate {
    Year cycles;
    chr::year_month_day in_cycle;
};

CycleDate cycle_date(Year year, int month, int day) {
    const Year cycles = floor_div(year, cycle_years);
    return {cycles, chr::year{static_cast<int>(year - cycles * cycle_years)} /
                        chr::month(unsigned(month)) / chr::day(unsigned(day))};
}

// Days since 1970-01-01 of a date that exists.
std::int64_t day_count(const CycleDate& date) {
    return date.cycles * cycle_days + chr::sys_days{date.in_cycle}.time_since_epoch().count();
}

std::int64_t day_count(Year year, int month, int day) {
    return day_count(cycle_date(year, month, day));
}

// The date of a day count, and its weekday.
CalendarDate date_of_day(std::int64_t days) {
    const std::int64_t cycle_start = day_count(0, 1, 1);
    const std::int64_t cycles = floor_div(days - cycle_start, cycle_days);
    const chr::sys_days in_cycle{chr::days{days - cycles * cycle_days}};
    const chr::year_month_day ymd{in_cycle};
    return {static_cast<int>(ymd.year()) + cycles * cycle_years,
            static_cast<int>(unsigned(ymd.month())), static_cast<int>(unsigned(ymd.day())),
            static_cast<int>(chr::weekday{in_cycle}.c_encoding())};
}

struct LocalMoment {
    std::int64_t days; // since 1970-01-01, local
    int hour;
    int minute;
};

LocalMoment local_moment(std::time_t moment) {
    std::tm fields{};
    if (localtime_r(&moment, &fields)) {
        const Year year = Year{fields.tm_year} + 1900;
        return {day_count(year, fields.tm_mon + 1, fields.tm_mday), fields.tm_hour, fields.tm_min};
    }
    const std::int64_t days = floor_div(moment, day_seconds);
    const std::int64_t remainder = moment % day_seconds;
    const std::int64_t second = remainder < 0 ? remainder + day_seconds : remainder;
    return {days, static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60)};
}

// How far this process's "today" lies from the real local date, in days.
std::int64_t date_offset = 0;

std::int64_t real_today() {
    return local_moment(std::time(nullptr)).days;
}

} // namespace

CalendarDate date_at(std::time_t moment) {
    return date_of_day(local_moment(moment).days);
}

CalendarDate get_date() {
    return date_of_day(real_today() + date_offset);
}

ClockTime get_time() {
    const LocalMoment now = local_moment(std::time(nullptr));
    return {now.hour, now.minute};
}

int set_date(const Date& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return -1;
    if (date.year < -year_limit || date.year > year_limit) return -1;
    const CycleDate wanted = cycle_date(date.year, date.month, date.day);
    if (!wanted.in_cycle.ok()) return -1;
    date_offset = day_count(wanted) - real_today();
    return 0;
}

} // namespace nivex::platform
