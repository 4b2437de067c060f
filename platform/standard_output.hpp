#pragma once

#include <string>

namespace nivex::platform {

// Flushes and closes standard output: 1 when everything written to it got
// there, else 0 with the reason in `why` (empty when no reason is left). A
// standard output that was closed from the start is no fault while nothing
// is written to it.
int close_standard_output(std::string& why);

} // namespace nivex::platform
