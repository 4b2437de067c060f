#pragma once

#include "events/record.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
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

// The design's screen, which the tools check a printed line against.
inline constexpr std::size_t screen_width = 80;
// The columns before a line's text in each of the forms; a dated line shows
// its year columns ("   In 1990 ") before it.
inline constexpr std::size_t dated_indent = dated_lead.size() + (text_column - year_column);
inline constexpr std::size_t continuation_indent = continuation_lead.size();
inline constexpr std::size_t plain_indent = plain_lead.size();
inline constexpr std::size_t prints_nothing = std::string::npos;

// The screen columns before a record's text, or prints_nothing.
std::size_t text_indent(const EventRecord& record);

// The text as the screen shows it: without the CR before the line's end.
std::string_view shown_text(const EventRecord& record);

// Writes the stored lines in their sections, birthdays, events, reminders,
// with a pause after every screenful when `pause` is set.
void print_report(bool pause);

} // namespace nivex
