#pragma once

#include <string>

namespace nivex::tools {

// The option word getopt_long stopped at, after it returned '?' or ':'.
std::string offending_option(char** argv);

} // namespace nivex::tools
