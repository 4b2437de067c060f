#pragma once

#include <string>
#include <string_view>

namespace nivex::tools {

// Bytes from a file or a command line made safe to print on a terminal: NUL
// as \0, tab, CR and LF as \t, \r and \n, other control bytes, C1 controls,
// bidirectional controls and bytes that are no part of a UTF-8 character as
// \xHH. Printable ASCII and UTF-8 characters stay as they are.
std::string escaped(std::string_view text);

} // namespace nivex::tools
