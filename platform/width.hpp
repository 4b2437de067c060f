#pragma once

#include <cstddef>
#include <string_view>

// How wide the program prints a line on the screen.
// The one reading of UTF-8 and of tabs, which the report's paging and the
// tools' checks share.
namespace nivex::platform {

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

} // namespace nivex::platform
