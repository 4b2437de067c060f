#pragma once

namespace nivex {

// Blanks the whole screen and homes the cursor; writes nothing to standard output.
void clear_screen();

} // namespace nivex
