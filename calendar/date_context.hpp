#pragma once

#include "platform/clock.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace nivex {

// The date the run reports on: today, or the date word's day of this year.
struct DateContextRecord {
    std::int16_t month = 0; // 0 until loaded: no date word has been applied
    std::int16_t day = 0;
    platform::Year year = 0;
    std::int16_t weekday = 0; // 0 = Sunday
    std::array<char, 3> mm_text{};
    std::array<char, 3> dd_text{};
    std::array<char, 21> year_text{}; // any year the clock gives, and its sign
    char weekday_digit = 0;           // '1' = Sunday ... '7' = Saturday
    std::int8_t month_index = 0;
};

inline DateContextRecord DateContext;

inline constexpr std::array<std::string_view, 13> month_abbreviations{
    "BAD", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

inline constexpr std::array<std::string_view, 13> month_names{
    "BAD",  "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

inline constexpr std::array<std::string_view, 8> weekday_names{
    "BAD", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The tables by the numbers a date carries: month 1-12, weekday 1 (Sunday) to 7.
constexpr std::string_view month_abbreviation(int month) {
    return month_abbreviations[static_cast<std::size_t>(month)];
}
constexpr std::string_view month_name(int month) {
    return month_names[static_cast<std::size_t>(month)];
}
constexpr std::string_view weekday_name(int weekday) {
    return weekday_names[static_cast<std::size_t>(weekday)];
}

void read_date(std::int16_t& month, std::int16_t& day, platform::Year& year, std::int16_t& weekday);
void read_clock(std::int16_t& hour, std::int16_t& minute);
// Loads the context of today.
void load_date_context();
// The same for `day` as though it were today, this process's own today put
// back after: 0, or -1 when `day` does not exist.
int load_date_context_on(const platform::Date& day);

// Loads the word's date of the current year, or ends the run with error 6.
void apply_date_option(std::string_view word);

} // namespace nivex
