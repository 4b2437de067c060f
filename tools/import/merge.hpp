#pragma once

#include "tools/import/source.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

struct MergedFile {
    std::string bytes;
    int added = 0;   // lines written after the file's own
    int present = 0; // lines left out because the file holds them already
};

// An event file's bytes (empty for a file yet to be made) with the entries'
// lines after its own, in date order (MMDD, then B, S, R). An entry whose
// lines (kind, date field and text) the file holds already is left out; the new lines end
// as the file's first line does, and a new file gets a title and CR LF.
// `kind` stands for the entries that name none.
MergedFile merged_file(std::string_view existing, char kind, std::vector<ImportedEntry> entries);

} // namespace nivex::tools
