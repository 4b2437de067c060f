#pragma once

#include <array>
#include <string>

namespace nivex::tools {

// The twelve month files' names in a directory: an existing file whose name
// differs only in case keeps its own name, since the program would find it.
struct MonthFileNames {
    std::array<std::string, 13> path; // indexed by month, 1-12
    std::array<bool, 13> exists{};
};

MonthFileNames month_file_names(const std::string& dir);

} // namespace nivex::tools
