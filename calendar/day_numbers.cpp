#include "calendar/day_numbers.hpp"

#include "calendar/date_context.hpp"
#include "console/errors.hpp"
#include "platform/ascii.hpp"

namespace nivex {

namespace {

// Month lengths and the days before each month, in a common year.
constexpr std::array<int, 13> days_in_month{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<int, 13> days_before_month{0,   0,   31,  59,  90,  120, 151,
                                                181, 212, 243, 273, 304, 334};

// The Gregorian rule written out: chrono's years end at 32767, the clock's do not.
bool is_leap(platform::Year year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

void set_month(DateText& text, int month) {
    put_two_digits(text.data(), month);
}

// A range end moved into a neighbouring month keeps within that month.
void keep_within_month(DateText& text, platform::Year year) {
    const int month = two_char_number(text[0], text[1]);
    const int day = two_char_number(text[2], text[3]);
    const int last = month_length(month, year);
    if (day >= 1 && day <= 31 && day > last) put_two_digits(text.data() + 2, last);
}

// A monthly range ("00DD" first day) placed in the reported month; a range
// whose last day comes before its first starts in the month before or ends
// in the month after.
void place_monthly_range(DateText& start, DateText& end, const platform::Date& on) {
    const int first_day = two_char_number(start[2], start[3]);
    const int last_day = two_char_number(end[2], end[3]);
    set_month(start, on.month);
    set_month(end, on.month);
    if (last_day >= first_day) return;
    if (on.day >= first_day) {
        set_month(end, on.month == 12 ? 1 : on.month + 1);
        keep_within_month(end, on.year);
    } else {
        set_month(start, on.month == 1 ? 12 : on.month - 1);
        keep_within_month(start, on.year);
    }
}

} // namespace

int two_char_number(char first, char second) {
    return 10 * static_cast<signed char>(first) + static_cast<signed char>(second) - 528;
}

int month_length(int month, platform::Year year) {
    if (month < 1 || month > 12) return 0;
    return days_in_month[static_cast<std::size_t>(month)] + (month == 2 && is_leap(year) ? 1 : 0);
}

int day_number(std::string_view mmdd, platform::Year year) {
    const int month = two_char_number(mmdd[0], mmdd[1]);
    const int day = two_char_number(mmdd[2], mmdd[3]);
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return days_before_month[static_cast<std::size_t>(month)] +
           (month > 2 && is_leap(year) ? 1 : 0) + day;
}

int reminder_range_check(const RangeFields& range, const platform::Date& on, DateText& bad_text) {
    DateText start = range.start;
    DateText end = range.end[0] == ' ' ? start : range.end;
    if (start[0] == '0' && start[1] == '0') place_monthly_range(start, end, on);
    DateText today;
    put_two_digits(today.data(), on.month);
    put_two_digits(today.data() + 2, on.day);
    const int t = day_number(as_view(today), on.year);
    const int s = day_number(as_view(start), on.year);
    if (s == 0) {
        bad_text = start;
        return -1;
    }
    const int e = day_number(as_view(end), on.year);
    if (e == 0) {
        bad_text = end;
        return -1;
    }
    // A range whose end comes before its start runs across the new year.
    return s <= e ? (s <= t && t <= e) : (t >= s || t <= e);
}

int in_reminder_range(const RangeFields& range) {
    const platform::Date on{
        .year = DateContext.year, .month = DateContext.month, .day = DateContext.day};
    DateText bad_text{};
    const int result = reminder_range_check(range, on, bad_text);
    if (result < 0) fail_with(6, as_view(bad_text));
    return result;
}

} // namespace nivex
