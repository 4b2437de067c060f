#pragma once

#include <cstdint>

namespace nivex {

// Screen lines since the last page break; the banner and greeting count 4.
inline std::int16_t line_count = 0;

// Writes the stored lines in their sections, birthdays, events, reminders,
// pausing every screenful unless NOPAUSE was given.
void print_report();

} // namespace nivex
