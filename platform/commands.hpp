#pragma once

#include <span>
#include <string>
#include <string_view>

// Other programs, run to answer a question: a shell asked to read a file.
namespace nivex::platform {

// Runs argv[0], found on PATH, with `argv`, in a clean environment of only
// HOME, PATH and LANG=C, with `input` on its standard input; its standard
// output goes to `out` and its standard error to `err`, at most 1 MiB each.
// The exit status, or -1 when it could not be run or ended by a signal.
int run_command(std::span<const std::string> argv, const std::string& home, std::string_view input,
                std::string& out, std::string& err);

} // namespace nivex::platform
