// The clock's dates for moments anywhere a time_t reaches.
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace nivex {
namespace {

// A moment in seconds from the start of 1970 and the UTC date it must give. The weekday counts
// from Sunday as 0, so moment 0, a Thursday, carries 4.
struct MomentCase {
    std::int64_t moment;
    platform::CalendarDate date;
};

// The zone is pinned to UTC because a moment near midnight changes its date with the zone: -1 is
// the last second of 1969 here, but already 1970 further east.
TEST(ClockDate, EveryMomentHasItsDate) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    constexpr auto last = std::numeric_limits<std::int64_t>::max();
    constexpr auto first = std::numeric_limits<std::int64_t>::min();
    const MomentCase cases[] = {
        {0, {1970, 1, 1, 4}},
        {-1, {1969, 12, 31, 3}},
        {951782400, {2000, 2, 29, 2}},
        {971891006400, {32768, 1, 1, 1}},
        {67767978016440000, {2147483704, 7, 1, 2}},
        // Past the years the C library's local time holds.
        {last, {292277026596, 12, 4, 0}},
        {first, {-292277022657, 1, 27, 0}},
    };
    for (const auto& c : cases) {
        const platform::CalendarDate got = platform::date_at(c.moment);
        EXPECT_EQ(got.year, c.date.year) << c.moment;
        EXPECT_EQ(got.month, c.date.month) << c.moment;
        EXPECT_EQ(got.day, c.date.day) << c.moment;
        EXPECT_EQ(got.weekday, c.date.weekday) << c.moment;
    }
}

TEST(ClockDate, SetDateTakesTheClocksYearsAndRefusesDaysThatDoNotExist) {
    const platform::CalendarDate real = platform::get_date();
    // Year 2147483704 leaves 104 when divided by 400, so it is a leap year like 2104. 2147483700
    // leaves 100, a century without a 29 February, and is refused.
    EXPECT_EQ(platform::set_date({.year = 2147483704, .month = 2, .day = 29}), 0);
    EXPECT_EQ(platform::get_date().weekday, 5);
    EXPECT_EQ(platform::set_date({.year = 2147483700, .month = 2, .day = 29}), -1);
    // The last day that 64-bit seconds reach, the same as for the largest moment above.
    EXPECT_EQ(platform::set_date({.year = 292277026596, .month = 12, .day = 4}), 0);
    EXPECT_EQ(platform::get_date().year, 292277026596);
    EXPECT_EQ(platform::set_date(
                  {.year = std::numeric_limits<std::int64_t>::max(), .month = 1, .day = 1}),
              -1);
    // A date once set is what get_date returns, so the real one is put back for the tests that
    // follow.
    platform::set_date({.year = real.year, .month = real.month, .day = real.day});
}

} // namespace
} // namespace nivex
