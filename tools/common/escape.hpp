#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivex::tools {

// Bytes from a file or a command line made safe to print on a terminal: NUL
// as \0, tab, CR and LF as \t, \r and \n, other control bytes, C1 controls,
// bidirectional controls and bytes that are no part of a UTF-8 character as
// \xHH. Printable ASCII and UTF-8 characters stay as they are.
std::string escaped(std::string_view text);

// The bytes of the control character that begins at `at`, which a terminal
// would obey or which would turn the text around: a C0 control or DEL (1), a
// C1 control in UTF-8 (2), a bidirectional embedding, override or isolate,
// U+202A to U+202E and U+2066 to U+2069 (3); 0 for any other byte.
std::size_t control_length(std::string_view text, std::size_t at);

} // namespace nivex::tools
