#pragma once

#include <cstdint>
#include <ctime>

// The machine's clock as the calendar code sees it. A date set here is this
// process's own view of "today": the machine's clock is never changed.
namespace nivex::platform {

// A clock can stand anywhere a time_t reaches, some 292 billion years either
// way, so years are wider than any calendar field.
using Year = std::int64_t;

// A day of the calendar; its fields are named at every call, so a year,
// month and day can never be passed in the wrong order.
struct Date {
    Year year;
    int month;
    int day;
};

struct CalendarDate {
    Year year;
    int month;
    int day;
    int weekday; // 0 = Sunday
};

struct ClockTime {
    int hour;
    int minute;
};

CalendarDate get_date();
ClockTime get_time();

// 0 when the date exists and now answers get_date(), -1 when it does not exist.
int set_date(const Date& date);

// The local date at `moment`, for every value a time_t holds. Where the C
// library's local time gives up (years past its int), the date is in UTC.
CalendarDate date_at(std::time_t moment);

} // namespace nivex::platform
