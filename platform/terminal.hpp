#pragma once

#include <optional>
#include <string_view>

// Standard output, the keyboard and the screen: every terminal decision of the
// program is made here.
namespace nivex::platform {

// Every byte on file descriptor 1 before returning, untranslated.
void write_stdout(std::string_view bytes);

// Through the buffered stdout stream, flushed.
void write_stdout_buffered(std::string_view bytes);

// One key from standard input, without echo when it is a terminal. Returns at
// once at end of input. A signal that ends or stops the program puts the
// terminal back first; when the program goes on, the wait takes keys again.
void read_key();

// The rows and columns of the terminal on standard output, 0 for what it does
// not tell; nothing when standard output is no terminal.
struct ScreenSize {
    int rows;
    int columns;
};
std::optional<ScreenSize> output_screen_size();

// Home the cursor and erase the controlling terminal's screen; nothing without one.
void blank_screen();

} // namespace nivex::platform
