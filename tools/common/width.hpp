#pragma once

#include "events/record.hpp"
#include "events/report.hpp"

#include <cstddef>
#include <string>
#include <string_view>

// How wide the program prints a line on the screen.
namespace nivex::tools {

inline constexpr std::size_t screen_width = 80;
// The columns before a line's text in each of the report's forms; a dated
// line shows its year columns ("   In 1990 ") before it.
inline constexpr std::size_t dated_indent = dated_lead.size() + (text_column - year_column);
inline constexpr std::size_t continuation_indent = continuation_lead.size();
inline constexpr std::size_t plain_indent = plain_lead.size();
inline constexpr std::size_t prints_nothing = std::string::npos;

// The bytes of the character that starts at `at`: a whole UTF-8 sequence, or
// 1 for a byte that begins none (a stray continuation byte, a cut sequence),
// which a terminal shows as a character of its own.
std::size_t character_bytes(std::string_view text, std::size_t at);

// The screen column after `text` when it is written from column `start`:
// one column a character, a tab to the next multiple of 8.
std::size_t column_after(std::string_view text, std::size_t start);

// The offset of the first byte of `text`, written from column `start`, that
// lands at or past column `width`; npos when all of it fits.
std::size_t first_byte_past(std::string_view text, std::size_t start, std::size_t width);

// The screen columns before a record's text, or prints_nothing.
std::size_t text_indent(const EventRecord& record);

// The text as the screen shows it: without the CR before the line's end.
std::string_view shown_text(const EventRecord& record);

} // namespace nivex::tools
