/*
 * Measures text in screen columns by stepping through it one character at a time. Both column
 * functions start from a given column, take each step's length from character_bytes and its width
 * from advance. Malformed bytes count as one column each, so a walk moves on by at least one byte
 * and ends on any input.
 */
#include "platform/width.hpp"

#include "platform/ascii.hpp"

namespace nivex::platform {

namespace {

std::size_t advance(char c, std::size_t column) {
    // From column 5 a tab goes to 8; from 8, already a stop, it goes on to 16.
    return c == '\t' ? (column / 8 + 1) * 8 : column + 1;
}

// The range of the second byte after a lead byte: narrower after E0, ED, F0
// and F4, which keeps out overlong forms, surrogates and code points past
// U+10FFFF.
bool second_byte_fits(unsigned lead, unsigned second) {
    const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    return second >= low && second <= high;
}

} // namespace

std::size_t character_bytes(std::string_view text, std::size_t at) {
    const unsigned lead = byte_at(text, at);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 1;
    // The length check comes first, so the reads below stay inside the text.
    if (length == 1 || at + length > text.size()) return 1;
    if (!second_byte_fits(lead, byte_at(text, at + 1))) return 1;
    for (std::size_t next = at + 2; next < at + length; ++next)
        if ((byte_at(text, next) & 0xC0) != 0x80) return 1;
    return length;
}

std::size_t column_after(std::string_view text, std::size_t start) {
    std::size_t column = start;
    for (std::size_t at = 0; at < text.size(); at += character_bytes(text, at))
        column = advance(text[at], column);
    return column;
}

std::size_t first_byte_past(std::string_view text, std::size_t start, std::size_t width) {
    std::size_t column = start;
    for (std::size_t at = 0; at < text.size(); at += character_bytes(text, at)) {
        column = advance(text[at], column);
        // A character that ends exactly at the width still fits: with start 0 and width 80, the
        // 81st plain letter is the first one past, at offset 80.
        if (column > width) return at;
    }
    return std::string_view::npos;
}

} // namespace nivex::platform
