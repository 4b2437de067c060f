#include "tools/common/command_line.hpp"

#include <getopt.h>

namespace nivex::tools {

std::string offending_option(char** argv) {
    // A short option is named by optopt; a long one only by its word.
    if (optopt != 0) return std::string("-") + static_cast<char>(optopt);
    return argv[optind - 1];
}

} // namespace nivex::tools
