#pragma once

#include "tools/import/source.hpp"

#include <string>
#include <string_view>

namespace nivex::tools {

// Reads the events of an iCalendar file through libical, once its BEGIN and
// END lines are checked. An event that recurs every year on its start's
// month and day, or whose listed days (RDATE, occurrences given apart) fall
// on it in other years, becomes one entry (a reminder range when it lasts
// several days); one that recurs every month on its start's day a reminder
// of every month or a monthly range; one that recurs every week an entry
// for each weekday. Every other event is counted by why it cannot be.
// 0 when no calendar could be read or it nests too deep.
int read_icalendar(std::string_view bytes, const std::string& path, ImportState& state);

} // namespace nivex::tools
