/*
 * Points file descriptor 1 at a scratch file while an action runs, then restores it and returns
 * the bytes written; a second helper loads a given date.
 */
#include "tests/support/capture.hpp"

#include "calendar/date_context.hpp"
#include "tests/support/process.hpp"

#include <cstdio>
#include <unistd.h>

namespace nivex::testing {

std::string capture_stdout(const std::function<void()>& action) {
    const TempDir scratch;
    const auto file = scratch.path() / "out";
    // Flushes earlier output first, or it would end up in the file.
    std::fflush(stdout);
    const int saved = ::dup(1);
    std::FILE* sink = std::fopen(file.c_str(), "wb");
    ::dup2(::fileno(sink), 1);
    action();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(sink);
    return read_file(file);
}

void report_on(const platform::Date& day) {
    load_date_context_on(day);
}

} // namespace nivex::testing
