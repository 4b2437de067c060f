// Linked in place of the platform's own answer, so that the scan tests meet
// the SSE2 block test on a processor that has AVX2 too.

#include "platform/processor.hpp"

namespace nivex::platform {

bool has_avx2() {
    return false;
}

} // namespace nivex::platform
