#pragma once

#include <string_view>

namespace nivex {

// Each write reaches standard output before it returns, byte for byte: "\n"
// is one LF, never CR LF, so a redirected run captures exactly what a
// terminal shows, prompts included.
void write_text(std::string_view text);
void write_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The closing CR LF of a normal run, through the buffered stream.
void finish_output();

} // namespace nivex
