#pragma once

#include "platform/clock.hpp"

#include <array>
#include <string_view>

namespace nivex {

// Four columns of a date field: MMDD, 00DD, MM00 or what the line holds there.
using DateText = std::array<char, 4>;

inline std::string_view as_view(const DateText& text) {
    return {text.data(), text.size()};
}

// A date text's month or day: 10 x the first code + the second - 528, so two
// digits give their value and other bytes whatever the sum yields (codes
// above 127 count as negative).
int two_char_number(char first, char second);

int month_length(int month, platform::Year year);

// The day number of an MMDD text in `year` (1 for January 1), or 0 when its
// month is not 1-12 or its day not 1-31. A day past the month's end counts on
// into the next month.
int day_number(std::string_view mmdd, platform::Year year);

// A reminder's date field (columns 1-4) and the field after it (columns 5-8):
// the range's first day, and its last day or blanks for the first day again.
struct RangeFields {
    DateText start;
    DateText end;
};

// Where a reminder's range stands against a day: 1 inside, 0 outside, -1 when
// the range holds no date, with the offending MMDD text in `bad_text`.
int reminder_range_check(const RangeFields& range, const platform::Date& on, DateText& bad_text);

// The same for the reported date; a range that holds no date ends the run with error 6.
int in_reminder_range(const RangeFields& range);

} // namespace nivex
