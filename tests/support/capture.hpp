#pragma once

#include <functional>
#include <string>

namespace nivex::testing {

// Everything `action` writes to file descriptor 1.
std::string capture_stdout(const std::function<void()>& action);

// Sets the reported date as the run would load it.
void report_on(int year, int month, int day);

// Puts back the process-wide records a run fills.
void reset_run_state();

} // namespace nivex::testing
