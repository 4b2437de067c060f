#pragma once

#include "tools/write/imported_entry.hpp"

#include <string>
#include <string_view>

// The one way an input comes in, whatever reads it then: read once, UTF-16
// with a byte order mark made UTF-8 once, the mark taken off and every kind
// of line end made a line feed once, and each file taken once.
namespace nivex::tools {

// How messages name the input that "-" reads.
inline constexpr std::string_view standard_input_name = "(standard input)";

// The text of `path` ("-" for standard input) in `text`, and 1; 1 with
// `text` empty and `seen` set for a file read before (by its canonical
// path, as include guards would have it); 0 with the error noted in
// `state`, told of `included_at` ("FILE:LINE: " of the #include that named
// it) when that is not empty.
int read_input(const std::string& path, std::string_view included_at, ImportState& state,
               std::string& text, bool& seen);

} // namespace nivex::tools
