/*
 * Passes the CLEAR option's and the help screen's request to the terminal layer.
 */
#include "console/screen.hpp"

#include "platform/terminal.hpp"

namespace nivex {

void clear_screen() {
    platform::blank_screen();
}

} // namespace nivex
