#pragma once

#include <string>
#include <string_view>

namespace nivex::tools {

// The option word getopt_long stopped at, after it returned '?' or ':'.
std::string offending_option(char** argv);

// What getopt_long found wrong with that word, after it returned '?' or ':'.
std::string option_problem(int option, char** argv);

// One line on standard error, with the bytes of file names and texts escaped.
void say(const std::string& line);

// "TOOL: PROBLEM" and the pointer to --help on standard error; gives the
// exit status of a wrong command line, 2.
int usage_error(std::string_view tool, const std::string& problem);

// An option's file name into `name`: -1 when there is one, else the status
// of a wrong command line, told as TOOL's.
int take_file_name(std::string_view tool, std::string_view option, const std::string& value,
                   std::string& name);

} // namespace nivex::tools
