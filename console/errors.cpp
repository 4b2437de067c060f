#include "console/errors.hpp"

#include "console/output.hpp"
#include "platform/process.hpp"

namespace nivex {

void fail_with(std::int16_t code, std::string_view extra) {
    if (code < 1 || code > 99) code = 0;
    // Codes without a text of their own (10 to 99) are raised by nothing.
    const auto index = static_cast<std::size_t>(code);
    const std::string_view message =
        index < error_messages.size() ? error_messages[index] : error_messages[0];
    write_formatted("\r\nNIV%03d: %.*s %.*s\r\n", code, static_cast<int>(message.size()),
                    message.data(), static_cast<int>(extra.size()), extra.data());
    platform::end_process(1);
}

} // namespace nivex
