#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivex::tools {

// A character that a terminal may act on rather than show, judged by its
// code point: a C0 control (U+0000-U+001F), DEL (U+007F), a C1 control
// (U+0080-U+009F), or a bidirectional control (U+202A-U+202E,
// U+2066-U+2069), which turns the order of the text after it. A byte that
// begins no UTF-8 character stands for the code point Latin-1 gives it, so
// a lone 0x85 is a C1 control, as a terminal set to Latin-1 would take it.
// nivex-add refuses these, nivex-check warns of them and nivex-import takes
// them out: one rule for all three.
struct Control {
    bool found = false; // whether one starts here
    char32_t code = 0;
    std::size_t bytes = 1; // how many bytes it takes in the text
    bool bidirectional = false;
};

Control control_at(std::string_view text, std::size_t at);

// The offset of the first control from `from` on, reading the text
// character by character, so that no byte inside a UTF-8 character is
// judged on its own; npos when there is none.
std::size_t find_control(std::string_view text, std::size_t from = 0);

// "U+001B": how messages name a code point.
std::string code_point_name(char32_t code);

} // namespace nivex::tools
