/*
 * Words the command-line errors that tools report on standard error, and gives their exit status.
 * The option helpers read getopt's globals optopt and optind, so they must be called before
 * getopt_long runs again.
 */
#include "tools/common/command_line.hpp"

#include "tools/common/escape.hpp"

#include <cstdio>
#include <getopt.h>

namespace nivex::tools {

std::string offending_option(char** argv) {
    // A short option is named by optopt; a long one only by its word.
    if (optopt != 0) return std::string("-") + static_cast<char>(optopt);
    // getopt_long has already stepped past the bad word, so it stands one before optind.
    return argv[optind - 1];
}

std::string option_problem(int option, char** argv) {
    return option == ':' ? "option '" + std::string(argv[optind - 1]) + "' needs a value"
                         : "unknown option '" + offending_option(argv) + "'";
}

void say(const std::string& line) {
    const std::string shown = escaped(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

int usage_error(std::string_view tool, const std::string& problem) {
    say(std::string(tool) + ": " + problem);
    // A string_view need not end in NUL, so its length is passed along as the precision.
    std::fprintf(stderr, "Try '%.*s --help' for more information.\n", static_cast<int>(tool.size()),
                 tool.data());
    return 2;
}

int take_file_name(std::string_view tool, std::string_view option, const std::string& value,
                   std::string& name) {
    // Returns 2 here and leaves `name` untouched; -1 for success cannot be mistaken for an exit
    // status.
    if (value.empty()) return usage_error(tool, std::string(option).append(" needs a file name"));
    name = value;
    return -1;
}

} // namespace nivex::tools
