#pragma once

namespace nivex {

// Waits for one key and discards it; any key continues.
void wait_key();

} // namespace nivex
