#pragma once

#include "platform/clock.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <string_view>

// What every fuzz target shares: quiet standard streams, a run that ends by
// unwinding, and a fresh set of process-wide records for each input.
namespace nivex::fuzz {

// Stops the fuzzer on a result that breaks what the code promises.
inline void expect(bool holds) {
    if (!holds) std::abort();
}

// Standard output goes to /dev/null and standard input reads as at its end,
// so a report neither floods the fuzzer's log nor waits for a key.
void quiet_standard_streams();

// The run's status if it ended (an error report, say), else -1.
int run_to_end(const std::function<void()>& action);

// Puts back everything a run fills, the clock's own date included.
void reset_run_state();

// Reads the input from its front, a zero for every byte past its end.
class InputReader {
  public:
    explicit InputReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}
    std::uint8_t byte();
    std::uint16_t word();
    std::int64_t quad(); // eight bytes, the first the lowest
    std::string_view take(std::size_t count);
    std::string_view rest();

  private:
    std::span<const std::uint8_t> rest_;
};

// A real date from four input bytes: year 1900-9999, any month, any day of it.
platform::Date read_input_date(InputReader& input);

// The same date made the reported one.
void report_on_input_date(InputReader& input);

} // namespace nivex::fuzz
