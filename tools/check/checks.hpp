#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

enum class Severity { warning, error };

struct Diagnostic {
    std::size_t line;   // 1 for the file's first line
    std::size_t column; // 1 for a line's first byte
    Severity severity;
    std::string message;
};

// The month whose runs read a file of this name: 1-12 for a month file
// (FN.JAN ... FN.DEC, in any case), 0 for one read in every month, such as
// NIVEX.OWN.
int month_read_in(std::string_view file_name);

// Everything in one event file that will misbehave, in line order.
std::vector<Diagnostic> check_event_file(std::string_view file_name, std::string_view bytes);

} // namespace nivex::tools
