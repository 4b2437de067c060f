#include "tools/common/controls.hpp"

#include "platform/width.hpp"

#include <array>
#include <cstdio>
#include <string>

namespace nivex::tools {

namespace {

// The bidirectional controls as UTF-8: E2 80 AA-AE and E2 81 A6-A9.
struct BidiRange {
    unsigned second;
    unsigned first_third;
    unsigned last_third;
    char32_t first_code;
};
constexpr std::array<BidiRange, 2> bidi_ranges{
    {{0x80, 0xAA, 0xAE, 0x202A}, {0x81, 0xA6, 0xA9, 0x2066}}};

unsigned byte_at(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

} // namespace

Control control_at(std::string_view text, std::size_t at) {
    const unsigned lead = byte_at(text, at);
    if (lead < 0x20) return {true, lead, 1, false};
    const std::size_t length = platform::character_bytes(text, at);
    // A byte that begins no UTF-8 character is shown as Latin-1 would have it.
    if (length == 1 && lead >= 0x80 && lead <= 0x9F) return {true, lead, 1, false};
    if (length == 2 && lead == 0xC2 && byte_at(text, at + 1) <= 0x9F)
        return {true, byte_at(text, at + 1), 2, false};
    if (length != 3 || lead != 0xE2) return {};
    const unsigned second = byte_at(text, at + 1);
    const unsigned third = byte_at(text, at + 2);
    for (const BidiRange& range : bidi_ranges)
        if (second == range.second && third >= range.first_third && third <= range.last_third)
            return {true, range.first_code + (third - range.first_third), 3, true};
    return {};
}

std::string code_point_name(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

} // namespace nivex::tools
