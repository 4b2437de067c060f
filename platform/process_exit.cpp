/*
 * Ends through std::exit, so atexit handlers run and stdio is flushed.
 */
#include "platform/process.hpp"

#include <cstdlib>

namespace nivex::platform {

void end_process(int status) {
    std::exit(status);
}

} // namespace nivex::platform
