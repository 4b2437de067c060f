#pragma once

#include "tools/write/imported_entry.hpp"

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// How deep #include lines may nest; calendar files nest two or three deep.
inline constexpr int deepest_include = 32;

// Where the calendar files of the system live.
inline constexpr std::string_view system_calendar_dir = "/usr/share/calendar";

// Reads one calendar(1) file and what it includes into `state`; 1 when it
// and its includes could be read. `included_at` is "FILE:LINE: " of the
// #include that named it, empty for a file named on the command line.
int import_calendar_file(const std::string& path, ImportState& state,
                         std::string_view included_at = {});

// The same for the bytes of a file named on the command line, read already.
int import_calendar_bytes(const std::string& path, std::string_view bytes, ImportState& state);

// The text with /* */ comments, and // comments that begin a line or follow
// a blank, taken out; line feeds inside comments stay, so lines keep their
// numbers. `unclosed_at` is the line of a comment that never ends, else 0.
std::string without_comments(std::string_view text, std::size_t& unclosed_at);

} // namespace nivex::tools
