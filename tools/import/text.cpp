/*
 * Brings the bytes of an imported file to UTF-8 with LF line ends, and tidies single texts taken
 * from it. as_utf8 decodes marked UTF-16 through utf16_decoded and append_utf8; with_line_feeds
 * belongs after it, since it looks at single bytes and not at UTF-16 units. one_line is the shared
 * step that squeezes blanks: drop_controls ends with it and first_line_is compares its result. No
 * function keeps state between calls.
 */
#include "tools/import/text.hpp"

#include "platform/ascii.hpp"
#include "platform/width.hpp"
#include "tools/common/controls.hpp"

#include <algorithm>

namespace nivex::tools {

namespace {

bool is_blank_control(char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// The lead byte tells the length and each later byte holds six bits: 0xE9 becomes C3 A9.
// Surrogates are encoded as given, so a caller has to replace them first.
void append_utf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {

// UTF-16 after its mark; a surrogate without its other half, and a last odd
// byte, become U+FFFD.
std::string utf16_decoded(std::string_view bytes, bool big_endian) {
    const auto unit = [&](std::size_t at) -> char32_t {
        const unsigned first = byte_at(bytes, at);
        const unsigned second = byte_at(bytes, at + 1);
        return big_endian ? first << 8 | second : second << 8 | first;
    };
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t code = unit(at);
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        const char32_t next = high && at + 3 < bytes.size() ? unit(at + 2) : 0;
        if (next >= 0xDC00 && next <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low half is then skipped,
            // while a unit that does not pair is read on its own in the next turn.
            append_utf8(text, 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00));
            at += 2;
        } else {
            append_utf8(text, code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code);
        }
    }
    if (at < bytes.size()) append_utf8(text, 0xFFFD);
    return text;
}

// Text in UTF-16 without a mark has a NUL byte beside each ASCII character;
// text in UTF-8 has none. `half` is 1 for little-endian, 0 for big-endian.
bool looks_like_utf16(std::string_view bytes, std::size_t half) {
    const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, 8);
    // Without this, fewer than two bytes would pass the loop unchecked and count as UTF-16.
    if (pairs == 0) return false;
    for (std::size_t i = 0; i < pairs; ++i)
        if (bytes[2 * i + half] != '\0' || bytes[2 * i + 1 - half] == '\0') return false;
    return true;
}

} // namespace

std::string one_line(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // A blank is added only after a non-blank, so leading ones vanish and at most one is left
        // at the end to pop.
        if (c != ' ' && !is_blank_control(c))
            result += c;
        else if (!result.empty() && result.back() != ' ')
            result += ' ';
    }
    if (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

int drop_controls(std::string& text) {
    int dropped = 0;
    std::string kept;
    for (std::size_t at = 0;;) {
        const std::size_t found = find_control(text, at);
        // With no control left, found is npos and the huge count is cut to the rest of the text.
        kept.append(text, at, found - at);
        if (found == std::string::npos) break;
        ++dropped;
        at = found + control_at(text, found).bytes;
    }
    // A text without controls keeps its blanks as they are.
    if (dropped) text = one_line(kept);
    return dropped;
}

std::string_view without_byte_order_mark(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
}

bool only_controls(std::string_view text) {
    std::string rest(text);
    return drop_controls(rest) > 0 && rest.empty();
}

bool first_line_is(std::string_view bytes, std::string_view line) {
    bytes = without_byte_order_mark(bytes);
    for (;;) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        const std::string found = one_line(bytes.substr(0, end));
        if (!found.empty() || end == bytes.size()) return same_folded(found, line);
        // The LF of a CR LF then reads as an empty line and is passed over.
        bytes.remove_prefix(end + 1);
    }
}

std::string with_line_feeds(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] != '\r') {
            text += bytes[at];
            continue;
        }
        // A run of CRs before a line feed ends one line; a CR alone ends one too.
        text += '\n';
        // For "a\r\r\nb" this finds the LF at 3 and gives "a\nb"; in "a\r\rb" no LF ends the run,
        // so each CR makes its own line feed.
        const std::size_t end = bytes.find_first_not_of('\r', at);
        if (end != std::string_view::npos && bytes[end] == '\n') at = end;
    }
    return text;
}

int as_utf8(std::string& bytes, std::string& why) {
    const std::string_view view = bytes;
    if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) {
        // view points into bytes, so it must not be used after this assignment; the decoded text
        // is complete before it replaces them.
        bytes = utf16_decoded(view.substr(2), view.starts_with("\xFE\xFF"));
        return 1;
    }
    const bool little = looks_like_utf16(bytes, 1);
    if (!little && !looks_like_utf16(bytes, 0)) return 1;
    why = std::string("is UTF-16 (") + (little ? "little" : "big") +
          "-endian) without a byte order mark; save it as UTF-8, or as UTF-16 with the mark";
    return 0;
}

} // namespace nivex::tools
