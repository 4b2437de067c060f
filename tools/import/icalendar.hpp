#pragma once

#include "tools/import/source.hpp"

#include <string>
#include <string_view>

namespace nivex::tools {

// Reads the events of an iCalendar file through libical. An event that
// recurs every year on its start's month and day becomes one entry (a
// reminder range when it lasts several whole days), one that recurs every
// month on its start's day a reminder of every month; the others are
// counted by why they cannot be. 0 when no calendar could be read.
int read_icalendar(std::string_view bytes, const std::string& path, ImportState& state);

} // namespace nivex::tools
