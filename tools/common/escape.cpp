#include "tools/common/escape.hpp"

#include "platform/ascii.hpp"
#include "platform/width.hpp"
#include "tools/common/controls.hpp"

namespace nivex::tools {

namespace {

// The length of the UTF-8 character at `at`, or 0 when the bytes there are
// none, a C1 control (U+0080 to U+009F, C2 80 to C2 9F), which some
// terminals obey, or a bidirectional control, which turns the text after it.
std::size_t character_length(std::string_view text, std::size_t at) {
    const std::size_t length = platform::character_bytes(text, at);
    if (length == 1 || control_at(text, at).found) return 0;
    return length;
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

} // namespace nivex::tools
