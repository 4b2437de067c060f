#pragma once

#include "tools/write/imported_entry.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

struct MergedFile {
    std::string bytes;
    int added = 0;                        // lines written after the file's own
    int present = 0;                      // lines left out because the file holds them already
    int repeated = 0;                     // lines left out because an earlier entry gave them
    std::vector<std::string> added_lines; // without their line ends
};

// What makes two lines the same: kind, date field, a weekday flag and text,
// whatever else columns 5 to 9 hold and whether a CR ends the line.
std::string line_key(std::string_view line);

// The line end of an event file's first line, which its new lines take: CR
// LF for a file without one.
std::string_view line_end_of(std::string_view existing);

// The title of an event file that the importer makes.
inline constexpr std::string_view imported_file_title =
    "NIVEX personal dates, imported by nivex-import";

// An event file's bytes (empty for a file yet to be made) with the entries'
// lines after its own, in date order (MMDD, then B, S, R). An entry whose
// lines (kind, date field, weekday flag and text) the file holds already is
// left out, as is one that repeats an earlier entry; the new lines end as
// the file's first line does, and a new file gets `title` and CR LF. `kind`
// stands for the entries that name none.
MergedFile merged_file(std::string_view existing, char kind, std::vector<ImportedEntry> entries,
                       std::string_view title = imported_file_title);

} // namespace nivex::tools
