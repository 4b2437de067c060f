#pragma once

#include "platform/clock.hpp"

#include <functional>
#include <string>

namespace nivex::testing {

// Everything `action` writes to file descriptor 1.
std::string capture_stdout(const std::function<void()>& action);

// Sets the reported date as the run would load it.
void report_on(const platform::Date& day);

} // namespace nivex::testing
