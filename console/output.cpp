/*
 * Sends plain and formatted text to standard output; formatted text is built on the stack, or on
 * the heap when it does not fit.
 */
#include "console/output.hpp"

#include "platform/terminal.hpp"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace nivex {

void write_text(std::string_view text) {
    platform::write_stdout(text);
}

void write_formatted(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs a copy taken beforehand.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    const auto size = static_cast<std::size_t>(length);
    // The terminator needs a byte too: 255 characters fit, 256 go to the heap.
    if (size < sizeof small) {
        platform::write_stdout({small, size});
    } else {
        // A long event line: format it once more into a buffer of its own size.
        const auto large = std::make_unique<char[]>(size + 1);
        std::vsnprintf(large.get(), size + 1, format, again);
        platform::write_stdout({large.get(), size});
    }
    va_end(again);
}

void finish_output() {
    platform::write_stdout_buffered("\r\n");
}

} // namespace nivex
