#pragma once

#include <cstdint>

namespace nivex {

// The banner and "Good ...!  It's ..." for the reported date; the hour is 0-23.
void print_greeting(std::int16_t hour, std::int16_t minute);

} // namespace nivex
