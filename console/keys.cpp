/*
 * Passes the report's page pauses and the closing wait to the terminal layer.
 */
#include "console/keys.hpp"

#include "platform/terminal.hpp"

namespace nivex {

void wait_key() {
    platform::read_key();
}

} // namespace nivex
