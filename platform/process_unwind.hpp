#pragma once

// The process end of a build that must outlive the run, a fuzzer say: ending
// throws this to whoever started the run, which catches it and goes on.
namespace nivex::platform {

struct ProcessEnd {
    int status;
};

} // namespace nivex::platform
