/*
 * Reads the clock and fills DateContext, the shared record behind the greeting, the month file's
 * name and the event matching. A date word enters through apply_date_option, which has
 * load_date_context_on set the process's date, load from it and put today back. Without a date
 * word, month stays 0 and the run loads today itself.
 */
#include "calendar/date_context.hpp"

#include "console/errors.hpp"
#include "platform/ascii.hpp"
#include "platform/clock.hpp"

#include <charconv>

namespace nivex {

void read_date(std::int16_t& month, std::int16_t& day, platform::Year& year,
               std::int16_t& weekday) {
    const platform::CalendarDate today = platform::get_date();
    month = static_cast<std::int16_t>(today.month);
    day = static_cast<std::int16_t>(today.day);
    year = today.year;
    weekday = static_cast<std::int16_t>(today.weekday);
}

void read_clock(std::int16_t& hour, std::int16_t& minute) {
    const platform::ClockTime now = platform::get_time();
    hour = static_cast<std::int16_t>(now.hour);
    minute = static_cast<std::int16_t>(now.minute);
}

namespace {

// Month and day texts are always two digits, a leading '0' below 10.
void set_two_digits(std::array<char, 3>& text, int value) {
    put_two_digits(text.data(), value);
    text[2] = '\0';
}

// A part of a date word read as a decimal number: leading blanks and tabs,
// one sign, then digits up to the first other character; no digits read as 0.
int read_part(std::string_view part) {
    std::size_t at = 0;
    while (at < part.size() && (part[at] == ' ' || part[at] == '\t')) ++at;
    int sign = 1;
    if (at < part.size() && (part[at] == '+' || part[at] == '-')) sign = part[at++] == '-' ? -1 : 1;
    int value = 0;
    // Callers pass at most two characters, so value cannot exceed 99: "0628" is read as 6 and 28.
    for (; at < part.size() && is_digit(part[at]); ++at) value = value * 10 + (part[at] - '0');
    return sign * value;
}

} // namespace

void load_date_context() {
    DateContextRecord& date = DateContext;
    read_date(date.month, date.day, date.year, date.weekday);
    set_two_digits(date.mm_text, date.month);
    set_two_digits(date.dd_text, date.day);
    // to_chars writes no terminator; clearing the array and holding back its last byte leaves a
    // zero for the greeting's %s.
    date.year_text = {};
    std::to_chars(date.year_text.data(), date.year_text.data() + date.year_text.size() - 1,
                  date.year);
    // Sunday, 0, becomes '1', so the digit compares directly with a line's flag and indexes
    // weekday_names past its "BAD" entry.
    date.weekday_digit = static_cast<char>('1' + date.weekday);
    date.month_index = static_cast<std::int8_t>(date.month);
}

int load_date_context_on(const platform::Date& day) {
    // Must be read before set_date, or the date to put back would be lost.
    const platform::CalendarDate today = platform::get_date();
    if (platform::set_date(day) != 0) return -1;
    load_date_context();
    platform::set_date({.year = today.year, .month = today.month, .day = today.day});
    return 0;
}

void apply_date_option(std::string_view word) {
    const int month = read_part(word.substr(0, 2));
    // substr(2, 2) would throw on a one-character word; the empty part reads as 0 and leads to
    // error 6.
    const int day = read_part(word.size() > 2 ? word.substr(2, 2) : std::string_view{});
    // Only zeros are caught here: 0230 passes and is refused when the date is set.
    if (month == 0 || day == 0) fail_with(6, word);
    const platform::Date on{.year = platform::get_date().year, .month = month, .day = day};
    if (load_date_context_on(on) != 0) fail_with(6, word);
}

} // namespace nivex
