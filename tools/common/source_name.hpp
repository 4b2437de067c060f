#pragma once

#include <string>
#include <string_view>

namespace nivex::tools {

// The name by which a source's block is known: its absolute path, links not
// resolved, with "." and ".." taken out as written and no trailing slash.
// Empty, with the reason in `why`, for "-", an empty name, and a name with a
// control character, which no line of an event file could hold.
std::string source_name(std::string_view argument, std::string& why);

} // namespace nivex::tools
