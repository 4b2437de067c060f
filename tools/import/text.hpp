#pragma once

#include <string>
#include <string_view>

namespace nivex::tools {

// A text as one line of an event file: control bytes (a line feed that an
// escape gave, a tab) become blanks, runs of blanks one, and the ends lose theirs.
std::string one_line(std::string_view text);

// True when the first line of `bytes` that is not blank, after a byte order
// mark, is `line` (in any case, blanks around it ignored).
bool first_line_is(std::string_view bytes, std::string_view line);

} // namespace nivex::tools
