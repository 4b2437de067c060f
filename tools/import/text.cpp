#include "tools/import/text.hpp"

#include "platform/ascii.hpp"

#include <algorithm>

namespace nivex::tools {

namespace {

bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

std::string one_line(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && !is_control(c))
            result += c;
        else if (!result.empty() && result.back() != ' ')
            result += ' ';
    }
    if (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

bool first_line_is(std::string_view bytes, std::string_view line) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    for (;;) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        const std::string found = one_line(bytes.substr(0, end));
        if (!found.empty() || end == bytes.size()) return same_folded(found, line);
        bytes.remove_prefix(end + 1);
    }
}

} // namespace nivex::tools
