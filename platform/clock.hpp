#pragma once

// The machine's clock as the calendar code sees it. A date set here is this
// process's own view of "today": the machine's clock is never changed.
namespace nivex::platform {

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
int set_date(int year, int month, int day);

} // namespace nivex::platform
