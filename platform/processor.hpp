#pragma once

namespace nivex::platform {

// Whether this processor, and the system's saving of its registers, lets
// code use AVX2. Read from what the C library found at start-up, so asking
// costs no instruction that a hypervisor would have to trap.
bool has_avx2();

} // namespace nivex::platform
