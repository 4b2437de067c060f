/*
 * Finds characters that could steer a terminal, by decoding the text one character at a time and
 * testing code points, not bytes. control_at describes the character at one offset and
 * find_control scans for the first; both use the same decoder and tests, so an offset found by one
 * is confirmed by the other.
 */
#include "tools/common/controls.hpp"

#include "platform/ascii.hpp"
#include "platform/width.hpp"

#include <cstdio>
#include <string>

namespace nivex::tools {

namespace {

struct Character {
    char32_t code;
    std::size_t bytes;
};

// The code point at `at`: a whole UTF-8 sequence decoded, else the one
// byte as Latin-1 reads it.
Character character_at(std::string_view text, std::size_t at) {
    const std::size_t length = platform::character_bytes(text, at);
    const auto byte = [&](std::size_t i) { return byte_at(text, at + i); };
    // The lead byte of an N-byte sequence keeps its low 7 - N bits.
    char32_t code = length == 1 ? byte(0) : byte(0) & (0x7Fu >> length);
    // Each later byte adds its low 6 bits: E2 80 AE starts as 2, becomes 0x80, then 0x202E, a
    // bidirectional control.
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (byte(i) & 0x3Fu);
    return {code, length};
}

bool is_c0_c1_or_del(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool is_bidirectional(char32_t code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

Control control_at(std::string_view text, std::size_t at) {
    const Character character = character_at(text, at);
    const bool bidirectional = is_bidirectional(character.code);
    if (!bidirectional && !is_c0_c1_or_del(character.code)) return {};
    return {true, character.code, character.bytes, bidirectional};
}

// `from` should be the start of a character, or a byte from inside one would be judged alone.
std::size_t find_control(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size();) {
        const Character character = character_at(text, at);
        if (is_c0_c1_or_del(character.code) || is_bidirectional(character.code)) return at;
        at += character.bytes;
    }
    return std::string_view::npos;
}

std::string code_point_name(char32_t code) {
    // Enough for "U+", the eight hex digits of any 32-bit value and the NUL.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

} // namespace nivex::tools
