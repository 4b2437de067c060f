/*
 * Lets one process try many inputs: a run that ends by throwing becomes a status to compare, and
 * shared state is reset between inputs. quiet_standard_streams must come before reset_run_state,
 * which puts back the date saved there. Readers consume bytes front to back, so call order decides
 * what each byte means.
 */
#include "fuzz/harness.hpp"

#include "app/run.hpp"
#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "platform/clock.hpp"
#include "platform/process_unwind.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace nivex::fuzz {

namespace {

platform::CalendarDate real_today{};

} // namespace

void quiet_standard_streams() {
    const int null_in = ::open("/dev/null", O_RDONLY);
    const int null_out = ::open("/dev/null", O_WRONLY);
    ::dup2(null_in, 0);
    ::dup2(null_out, 1);
    ::close(null_in);
    ::close(null_out);
    real_today = platform::get_date();
}

int run_to_end(const std::function<void()>& action) {
    try {
        // Other exceptions pass through uncaught.
        action();
    } catch (const platform::ProcessEnd& end) {
        return end.status;
    }
    return -1;
}

void reset_run_state() {
    platform::set_date({.year = real_today.year, .month = real_today.month, .day = real_today.day});
    reset_run_records();
}

std::uint8_t InputReader::byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t value = rest_[0];
    rest_ = rest_.subspan(1);
    return value;
}

std::uint16_t InputReader::word() {
    // Read in its own statement, since operands of | have no fixed order; 0x34 0x12 gives 0x1234.
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
}

std::int64_t InputReader::quad() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 8) value |= std::uint64_t{byte()} << shift;
    return static_cast<std::int64_t>(value);
}

std::string_view InputReader::take(std::size_t count) {
    const std::size_t taken = count < rest_.size() ? count : rest_.size();
    // A view into the input, not a copy; unlike byte(), a short input is not padded with zeros.
    const std::string_view bytes{reinterpret_cast<const char*>(rest_.data()), taken};
    rest_ = rest_.subspan(taken);
    return bytes;
}

std::string_view InputReader::rest() {
    return take(rest_.size());
}

platform::Date read_input_date(InputReader& input) {
    const int year = 1900 + input.word() % 8100;
    const int month = 1 + input.byte() % 12;
    // Needs year and month first: byte 29 gives day 1 in February 2024, day 2 in February 2023.
    const int day = 1 + input.byte() % month_length(month, year);
    return {.year = year, .month = month, .day = day};
}

// Loaded as the run loads a date word's date.
void report_on_input_date(InputReader& input) {
    load_date_context_on(read_input_date(input));
}

} // namespace nivex::fuzz
