#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivex::tools {

// A character that a terminal may act on rather than show: a C0 control
// (U+0000-U+001F), a C1 control (U+0080-U+009F) in UTF-8 or as the single
// byte Latin-1 writes for it, or a bidirectional control (U+202A-U+202E,
// U+2066-U+2069), which turns the order of the text after it.
struct Control {
    bool found = false; // whether one starts here
    char32_t code = 0;
    std::size_t bytes = 1; // how many bytes it takes in the text
    bool bidirectional = false;
};

Control control_at(std::string_view text, std::size_t at);

// "U+001B": how messages name a code point.
std::string code_point_name(char32_t code);

} // namespace nivex::tools
