#include "platform/process_unwind.hpp"
#include "platform/process.hpp"

#include <cstdio>

namespace nivex::platform {

// What a real end would flush is flushed, so output stays in order.
void end_process(int status) {
    std::fflush(stdout);
    throw ProcessEnd{status};
}

} // namespace nivex::platform
