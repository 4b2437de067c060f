#pragma once

#include <span>

namespace nivex {

// One whole run over the command-line words after the program name; ends the
// process with the run's exit status.
[[noreturn]] void run(std::span<const char* const> words);

// Puts every process-wide record a run fills back as it was at the start, so
// that one process can go through many runs (the tests and the fuzzers).
void reset_run_records();

} // namespace nivex
