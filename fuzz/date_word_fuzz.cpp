// The date word on an arbitrary "today", anywhere the clock can stand: either
// the word's day of this year is loaded, its year printed in full, and the
// clock put back, or the run ends with error 6.
//
// Input: eight bytes of the clock's moment (any time_t), then the word (up to
// its first zero byte, as a command-line word would be).

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "fuzz/harness.hpp"
#include "platform/ascii.hpp"
#include "platform/clock.hpp"

#include <cstdlib>
#include <string>

namespace {

using namespace nivex;
using fuzz::expect;

bool same_day(const platform::CalendarDate& a, const platform::CalendarDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.weekday == b.weekday;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nivex::fuzz::quiet_standard_streams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nivex::fuzz::InputReader input({data, size});
    nivex::fuzz::reset_run_state();
    const platform::CalendarDate today = platform::date_at(input.quad());
    // Every date the clock gives is one the platform accepts as today.
    expect(today.month >= 1 && today.month <= 12);
    expect(today.day >= 1 && today.day <= month_length(today.month, today.year));
    expect(today.weekday >= 0 && today.weekday <= 6);
    expect(platform::set_date({.year = today.year, .month = today.month, .day = today.day}) == 0);
    expect(same_day(platform::get_date(), today));
    const std::string_view rest = input.rest();
    const std::string word{rest.substr(0, rest.find('\0'))};

    const int status = nivex::fuzz::run_to_end([&] { apply_date_option(word); });
    expect(same_day(platform::get_date(), today));
    if (status == -1) {
        expect(DateContext.year == today.year);
        expect(std::string(DateContext.year_text.data()) == std::to_string(today.year));
        expect(DateContext.month >= 1 && DateContext.month <= 12);
        expect(DateContext.day >= 1 &&
               DateContext.day <= month_length(DateContext.month, today.year));
        // The weekday moves on with the days between today and the chosen day.
        const std::array<char, 4> chosen{DateContext.mm_text[0], DateContext.mm_text[1],
                                         DateContext.dd_text[0], DateContext.dd_text[1]};
        std::array<char, 4> now;
        put_two_digits(now.data(), today.month);
        put_two_digits(now.data() + 2, today.day);
        const int apart =
            day_number({chosen.data(), 4}, today.year) - day_number({now.data(), 4}, today.year);
        expect(((today.weekday + apart) % 7 + 7) % 7 == DateContext.weekday);
    } else {
        expect(status == 1);
    }
    return 0;
}
