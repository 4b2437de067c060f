#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace nivex {

// Indexed by error code; entry 8 is the banner.
inline constexpr std::array<std::string_view, 10> error_messages{
    "Impossible error message.",
    "Maximum path length with last \\ is 32 bytes.",
    "Unable to allocate file buffer.",
    "Maximum messages reached.",
    "Out of memory storing messages.",
    "Would you believe I can't open myself(NIVEX.EXE)?",
    "Date should be MMDD not",
    "Unable to open file",
    "NIVEX/PC V" NIVEX_VERSION " - free software from the NIVEX project",
    "Line too long in file",
};

inline constexpr std::string_view banner = error_messages[8];

// Writes "\r\nNIVnnn: message extra\r\n" and ends the run with status 1.
[[noreturn]] void fail_with(std::int16_t code, std::string_view extra);

} // namespace nivex
