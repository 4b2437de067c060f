#pragma once

#include "tools/import/input.hpp"
#include "tools/import/source.hpp"

#include <string>
#include <string_view>

namespace nivex::tools {

// Reads a file named on the command line into `state`, "-" being standard
// input: as a vCard file when its first line opens a card, as an iCalendar
// file when it opens a calendar or an event, else as a calendar(1) file; 1
// when it could be read. UTF-16 with a byte order mark is read as UTF-8, and
// every kind of line end as a line feed. The control characters of the
// texts are taken out and counted.
int import_file(const std::string& path, ImportState& state);

// Takes the control characters out of the texts of the entries from `first`
// on, and counts them.
void take_out_controls(ImportState& state, std::size_t first);

} // namespace nivex::tools
