#include "platform/clock.hpp"

#include <chrono>
#include <ctime>

namespace nivex::platform {

namespace {

namespace chr = std::chrono;

// How far this process's "today" lies from the real local date.
chr::days date_offset{0};

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    return fields;
}

chr::sys_days real_today() {
    const std::tm now = local_now();
    return chr::sys_days{chr::year{now.tm_year + 1900} / (now.tm_mon + 1) / now.tm_mday};
}

} // namespace

CalendarDate get_date() {
    const chr::sys_days today = real_today() + date_offset;
    const chr::year_month_day ymd{today};
    return {static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
            static_cast<int>(unsigned(ymd.day())),
            static_cast<int>(chr::weekday{today}.c_encoding())};
}

ClockTime get_time() {
    const std::tm now = local_now();
    return {now.tm_hour, now.tm_min};
}

int set_date(const Date& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return -1;
    const chr::year_month_day wanted{chr::year{date.year}, chr::month(unsigned(date.month)),
                                     chr::day(unsigned(date.day))};
    if (!wanted.ok()) return -1;
    date_offset = chr::sys_days{wanted} - real_today();
    return 0;
}

} // namespace nivex::platform
