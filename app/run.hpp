#pragma once

#include <span>

namespace nivex {

// One whole run over the command-line words after the program name; ends the
// process with the run's exit status.
[[noreturn]] void run(std::span<const char* const> words);

} // namespace nivex
