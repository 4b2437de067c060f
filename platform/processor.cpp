#include "platform/processor.hpp"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// glibc's header returns C's _Bool, which clang's C++ knows only in its GNU
// dialect, where its own stdbool.h defines it just so.
#if defined(__clang__) && !defined(_Bool)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#define NIVEX_X86_FEATURES 1
#endif

namespace nivex::platform {

bool has_avx2() {
#if defined(NIVEX_X86_FEATURES)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return false;
#endif
}

} // namespace nivex::platform
