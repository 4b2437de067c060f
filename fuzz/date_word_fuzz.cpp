// The date word on an arbitrary "today": either the word's day of this year
// is loaded and the clock put back, or the run ends with error 6.
//
// Input: four bytes of the machine's date, then the word (up to its first
// zero byte, as a command-line word would be).

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "fuzz/harness.hpp"
#include "platform/clock.hpp"

#include <cstdlib>
#include <string>

namespace {

using namespace nivex;
using fuzz::expect;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nivex::fuzz::quiet_standard_streams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nivex::fuzz::InputReader input({data, size});
    nivex::fuzz::reset_run_state();
    const platform::Date today = nivex::fuzz::read_input_date(input);
    const auto [year, month, day] = today;
    platform::set_date(today);
    const std::string_view rest = input.rest();
    const std::string word{rest.substr(0, rest.find('\0'))};

    const int status = nivex::fuzz::run_to_end([&] { apply_date_option(word); });
    const platform::CalendarDate after = platform::get_date();
    expect(after.year == year && after.month == month && after.day == day);
    if (status == -1) {
        expect(DateContext.year == year);
        expect(DateContext.month >= 1 && DateContext.month <= 12);
        expect(DateContext.day >= 1 && DateContext.day <= month_length(DateContext.month, year));
        expect(DateContext.weekday >= 0 && DateContext.weekday <= 6);
    } else {
        expect(status == 1);
    }
    return 0;
}
