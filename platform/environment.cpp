/*
 * Hands out getenv's own pointer, which a later setenv may invalidate.
 */
#include "platform/environment.hpp"

#include <cstdlib>

namespace nivex::platform {

const char* environment_value(const char* name) {
    return std::getenv(name);
}

} // namespace nivex::platform
