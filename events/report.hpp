#pragma once

#include "events/record.hpp"

#include <cstdint>
#include <string_view>

namespace nivex {

// Screen lines since the last page break; the banner and greeting count 4.
inline std::int16_t line_count = 0;

// How a line is printed: its text after 11 blanks; after 3 blanks; "   In "
// and the line from its year column on; or not at all (a year with a flag
// that is neither blank nor C).
enum class LineForm { continuation, plain, dated, none };

// What each form writes before the line: a dated line goes on from its year
// column, the others from their text.
inline constexpr std::string_view continuation_lead = "           ";
inline constexpr std::string_view plain_lead = "   ";
inline constexpr std::string_view dated_lead = "   In ";

LineForm line_form(const EventRecord& record);

// Writes the stored lines in their sections, birthdays, events, reminders,
// with a pause after every screenful when `pause` is set.
void print_report(bool pause);

} // namespace nivex
