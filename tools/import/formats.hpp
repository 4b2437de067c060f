#pragma once

#include "tools/import/source.hpp"

#include <string>

namespace nivex::tools {

// Reads a file named on the command line into `state`, as a vCard or an
// iCalendar file when its first line opens one, else as a calendar(1) file;
// 1 when it could be read.
int import_file(const std::string& path, ImportState& state);

} // namespace nivex::tools
