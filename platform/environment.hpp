#pragma once

namespace nivex::platform {

// The value of an environment variable, matched exactly; null when unset.
const char* environment_value(const char* name);

} // namespace nivex::platform
