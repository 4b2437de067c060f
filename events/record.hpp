#pragma once

#include "platform/ascii.hpp"

#include <array>
#include <string_view>

namespace nivex {

// The fixed columns of one event line.
struct EventRecord {
    char kind;                       // column 0: B, S or R
    std::array<char, 4> date_field;  // columns 1-4: MMDD, 00DD or MM00
    std::array<char, 4> year_or_end; // columns 5-8: year, or a reminder's last day
    char flag;                       // column 9: blank, C, or a weekday digit
    std::string_view text;           // column 10 up to the line feed
};

inline constexpr std::size_t text_column = 10;
inline constexpr std::size_t year_column = 5;

// `line` excludes its line feed. A column at or past the line's end (a CR
// just before the end counts as the end) reads as a blank, so no column is
// ever taken from the next line.
EventRecord read_record(std::string_view line);

} // namespace nivex
