#pragma once

#include "platform/ascii.hpp"

#include <array>
#include <string_view>

namespace nivex {

// Where each field of an event line starts, counted from 0 (a user's
// column 1 is column 0 here).
inline constexpr std::size_t kind_column = 0;
inline constexpr std::size_t date_column = 1;
inline constexpr std::size_t year_column = 5;
inline constexpr std::size_t flag_column = 9;
inline constexpr std::size_t text_column = 10;

// A flag that limits a line to one weekday: '1' Sunday ... '7' Saturday.
constexpr bool is_weekday_digit(char flag) {
    return flag >= '1' && flag <= '7';
}

// The fixed columns of one event line.
struct EventRecord {
    char kind;                       // B, S or R
    std::array<char, 4> date_field;  // MMDD, 00DD or MM00
    std::array<char, 4> year_or_end; // year, or a reminder's last day
    char flag;                       // blank, C, or a weekday digit
    std::string_view text;           // up to the line feed
};

// `line` excludes its line feed. A column at or past the line's end (a CR
// just before the end counts as the end) reads as a blank, so no column is
// ever taken from the next line.
EventRecord read_record(std::string_view line);

} // namespace nivex
