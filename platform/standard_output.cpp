#include "platform/standard_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdio_ext.h>

namespace nivex::platform {

int close_standard_output(std::string& why) {
    const bool pending = __fpending(stdout) != 0;
    const bool failed_before = std::ferror(stdout) != 0;
    errno = 0;
    const bool close_failed = std::fclose(stdout) != 0;
    const int error = errno;
    if (!failed_before && (!close_failed || (error == EBADF && !pending))) return 1;
    // A write that failed before leaves its bytes in the buffer, so the
    // close tries them again and gives the reason once more.
    why = close_failed && error ? std::strerror(error) : "";
    return 0;
}

} // namespace nivex::platform
