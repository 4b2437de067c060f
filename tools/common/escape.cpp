#include "tools/common/escape.hpp"

#include <array>

namespace nivex::tools {

namespace {

unsigned byte_at(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool is_bidi_control(unsigned code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// The length of the UTF-8 character at `at`, or 0 when the bytes there are
// none (a stray continuation byte, a cut or overlong sequence, a surrogate,
// a code past U+10FFFF), a C1 control, which some terminals obey, or a
// bidirectional control.
std::size_t character_length(std::string_view text, std::size_t at) {
    const unsigned lead = byte_at(text, at);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
    unsigned code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte_at(text, at + i);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    constexpr std::array<unsigned, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code <= 0x9F || is_bidi_control(code) ? 0 : length;
}

void append_hex(std::string& out, unsigned byte) {
    constexpr std::string_view digits = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned byte = byte_at(text, at);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[at++];
            continue;
        }
        if (byte >= 0x80) {
            if (const std::size_t length = character_length(text, at)) {
                out.append(text.substr(at, length));
                at += length;
                continue;
            }
        }
        switch (byte) {
        case 0:
            out += "\\0";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            append_hex(out, byte);
        }
        ++at;
    }
    return out;
}

std::size_t control_length(std::string_view text, std::size_t at) {
    const unsigned byte = byte_at(text, at);
    if (byte < 0x20 || byte == 0x7F) return 1;
    if (at + 1 < text.size() && byte == 0xC2 && byte_at(text, at + 1) >= 0x80 &&
        byte_at(text, at + 1) <= 0x9F)
        return 2;
    if (at + 2 >= text.size() || byte != 0xE2) return 0;
    const unsigned code = (byte_at(text, at + 1) & 0x3F) << 6 | (byte_at(text, at + 2) & 0x3F);
    const bool continued =
        (byte_at(text, at + 1) & 0xC0) == 0x80 && (byte_at(text, at + 2) & 0xC0) == 0x80;
    return continued && is_bidi_control(0x2000 | code) ? 3 : 0;
}

} // namespace nivex::tools
