#pragma once

// The machine's clock as the calendar code sees it. A date set here is this
// process's own view of "today": the machine's clock is never changed.
namespace nivex::platform {

// A day of the calendar; its fields are named at every call, so a year,
// month and day can never be passed in the wrong order.
struct Date {
    int year;
    int month;
    int day;
};

struct CalendarDate {
    int year;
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

} // namespace nivex::platform
