#pragma once

namespace nivex {

// Blanks the screen, writes the help screen and ends the run with status 1.
[[noreturn]] void show_help();

} // namespace nivex
