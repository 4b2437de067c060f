/*
 * Checks the arithmetic that turns the digits of a record into days and decides whether a
 * reminder's range holds a date. Table cases give the year or the date as arguments, so leap years
 * and year ends are tested without changing the clock. For ranges, a raw line goes through
 * read_record first, and its date and end fields go on to reminder_range_check together with the
 * date and a four-byte buffer for the text at fault.
 */
#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "events/record.hpp"
#include "tests/support/capture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nivex {
namespace {

struct DayNumberCase {
    // Two digits of month, then two of day.
    const char* text;
    platform::Year year;
    int expected; // 0: not a date
};

// The number is the days of the months before plus the day, and the day is held only to 1 through
// 31, not to its month's length. So "0230" in 2026 gives 31 + 30 = 61, the same as "0302" with 59
// + 2. Blanks or letters in place of digits give 0.
TEST(DayNumber, CountsWithTheGivenYearsFebruary) {
    const DayNumberCase cases[] = {
        {"0101", 2026, 1},
        {"1231", 2026, 365},
        {"1231", 2024, 366},
        {"0301", 2026, 60},
        {"0301", 2024, 61},
        {"0301", 2000, 61},
        {"0301", 2100, 60},
        {"0230", 2026, 61},
        {"0302", 2026, 61},
        {"0229", 2026, 60},
        {"1301", 2026, 0},
        {"0001", 2026, 0},
        {"0100", 2026, 0},
        {"0132", 2026, 0},
        {"0a01", 2026, 0},
        {"  01", 2026, 0},
        // Years past 16 and 32 bits keep their own February.
        {"1231", 40000, 366},
        {"1231", 40100, 365},
        {"1231", 2147483704, 366},
        {"1231", 2147483700, 365},
        {"1231", -4, 366},
    };
    for (const auto& c : cases)
        EXPECT_EQ(day_number(c.text, c.year), c.expected) << c.text << " in " << c.year;
}

TEST(TwoCharNumber, KeepsItsArithmeticForOtherBytes) {
    EXPECT_EQ(two_char_number('0', '7'), 7);
    EXPECT_EQ(two_char_number('9', '9'), 99);
    // Each byte has '0' taken off without a digit check: a blank is 32, so (32 - 48) * 10 + 5 =
    // -155. Callers that need real digits must check them first.
    EXPECT_EQ(two_char_number(' ', '5'), -155);
    // The byte counts as a signed char: 0xE9 is -23, so 10 + (-23 - 48) = -61.
    EXPECT_EQ(two_char_number('1', static_cast<char>(0xE9)), -61);
}

struct RangeCase {
    const char* line; // record columns 0-9
    platform::Date on;
    int expected;         // 1 inside, 0 outside, -1 no date
    // Month 00 in the start takes a month from the date, so "R0040" on 10 June names "0640". When
    // the start has its own month, a 00 in the end stays as it is: "R06200000" names "0000".
    const char* bad_text; // the text error 6 would name
};

// GoogleTest finds this by the type's namespace, so it must stay beside RangeCase; without it a
// failing case prints as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.line << " on " << c.on.year << '-' << c.on.month << '-' << c.on.day;
}

class ReminderRange : public ::testing::TestWithParam<RangeCase> {};

// A range whose end comes before its start runs over the turn of the year, or of the month when
// the start's month is 00. "R00250005" thus holds both 28 June and 3 June, but not 10 June. With
// month 00 in the start, the end's month digits do not count: "R00109920" still ends on the 20th.
TEST_P(ReminderRange, Decides) {
    const RangeCase& c = GetParam();
    std::array<char, 4> bad{};
    const EventRecord record = read_record(c.line);
    const int result = reminder_range_check({record.date_field, record.year_or_end}, c.on, bad);
    EXPECT_EQ(result, c.expected) << c.line;
    if (c.expected < 0) {
        // The buffer has no closing null, so the length is given.
        EXPECT_EQ(std::string(bad.data(), 4), c.bad_text) << c.line;
    }
}

// Dates are {year, month, day}.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderRange,
    ::testing::Values(
        // Fixed ranges, within a year and across its end.
        RangeCase{"R06200705 ", {2026, 6, 20}, 1, ""}, RangeCase{"R06200705 ", {2026, 7, 5}, 1, ""},
        RangeCase{"R06200705 ", {2026, 7, 6}, 0, ""}, RangeCase{"R06200705 ", {2026, 6, 19}, 0, ""},
        RangeCase{"R02200301 ", {1988, 3, 1}, 1, ""}, RangeCase{"R02200228 ", {2000, 2, 29}, 0, ""},
        RangeCase{"R12200105 ", {2026, 12, 20}, 1, ""},
        RangeCase{"R12200105 ", {2026, 12, 31}, 1, ""},
        RangeCase{"R12200105 ", {2027, 1, 5}, 1, ""}, RangeCase{"R12200105 ", {2027, 1, 6}, 0, ""},
        RangeCase{"R12200105 ", {2026, 12, 19}, 0, ""},
        // A single day: blank column 5, or nothing after column 4.
        RangeCase{"R0620    ", {2026, 6, 20}, 1, ""}, RangeCase{"R0620", {2026, 6, 21}, 0, ""},
        RangeCase{"R0620\r", {2026, 6, 20}, 1, ""},
        // Monthly ranges.
        RangeCase{"R00250005 ", {2026, 6, 28}, 1, ""}, RangeCase{"R00250005 ", {2026, 6, 3}, 1, ""},
        RangeCase{"R00250005 ", {2026, 6, 10}, 0, ""},
        RangeCase{"R00250005 ", {2026, 6, 25}, 1, ""}, RangeCase{"R00250005 ", {2026, 6, 5}, 1, ""},
        RangeCase{"R00250005 ", {2026, 12, 31}, 1, ""},
        RangeCase{"R00250005 ", {2027, 1, 3}, 1, ""}, RangeCase{"R00250005 ", {2027, 1, 6}, 0, ""},
        RangeCase{"R00100020 ", {2026, 9, 15}, 1, ""},
        RangeCase{"R00109920 ", {2026, 9, 20}, 1, ""},
        RangeCase{"R00101220 ", {2026, 9, 21}, 0, ""},
        RangeCase{"R0010  20 ", {2026, 9, 15}, 0, ""},
        // A moved end past its month's length stands at the month's last day.
        RangeCase{"R00310005 ", {2026, 3, 1}, 1, ""}, RangeCase{"R00310005 ", {2024, 3, 2}, 1, ""},
        RangeCase{"R00310005 ", {2026, 3, 6}, 0, ""}, RangeCase{"R00300003 ", {2026, 3, 1}, 1, ""},
        RangeCase{"R00300003 ", {2026, 3, 3}, 1, ""}, RangeCase{"R00310030 ", {2026, 1, 31}, 1, ""},
        // Ranges that hold no date name the text in its evaluated form.
        RangeCase{"R0040    ", {2026, 6, 10}, -1, "0640"},
        RangeCase{"R0000    ", {2026, 6, 10}, -1, "0600"},
        RangeCase{"R0700    ", {2026, 6, 10}, -1, "0700"},
        RangeCase{"R06200000 ", {2026, 6, 10}, -1, "0000"},
        RangeCase{"R06200020 ", {2026, 6, 10}, -1, "0020"},
        RangeCase{"R13011301 ", {2026, 6, 10}, -1, "1301"},
        RangeCase{"R0010000a ", {2026, 6, 10}, -1, "060a"}));

} // namespace
} // namespace nivex
