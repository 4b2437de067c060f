#pragma once

#include "tools/write/imported_entry.hpp"

#include <array>
#include <string>

namespace nivex::tools {

// The twelve month files' names in a directory, each the entry the program
// opens for it (platform::opened_entry): an existing file whose name differs
// only in case keeps its own name when that is the one.
struct MonthFileNames {
    std::array<std::string, 13> path; // indexed by month, 1-12
    std::array<bool, 13> exists{};
};

// 1 when every name could be told; 0 with the reason in `why` when one cannot
// (a directory that may not be searched, say), so that nothing is written.
int month_file_names(const std::string& dir, MonthFileNames& names, std::string& why);

// The count of each reason of the entries skipped, a line each on standard
// error, as the summaries list them.
void print_skip_counts(const ImportState& state);

} // namespace nivex::tools
