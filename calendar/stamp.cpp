#include "calendar/stamp.hpp"

#include "calendar/date_context.hpp"
#include "platform/files.hpp"

#include <cstdint>

namespace nivex {

namespace {

// The stamp is kept in the DOS file date and time words:
// date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 | minute << 5 | seconds / 2.
std::uint16_t date_word(platform::Year year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) & 0x7F) << 9 | (month & 0x0F) << 5 |
                                      (day & 0x1F));
}

std::uint16_t time_word(int hour, int minute, int second) {
    return static_cast<std::uint16_t>((hour & 0x1F) << 11 | (minute & 0x3F) << 5 |
                                      ((second / 2) & 0x1F));
}

platform::LocalTime from_words(std::uint16_t date, std::uint16_t time) {
    return {(date >> 9) + 1980,  (date >> 5) & 0x0F, date & 0x1F,
            (time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

// The years the date word can hold; any other is never today, and is never
// stamped, since the word would put it in another century.
bool word_holds(platform::Year year) {
    return year >= 1980 && year <= 1980 + 0x7F;
}

} // namespace

int check_and_stamp_once() {
    std::int16_t month, day, unused_weekday, hour, minute;
    platform::Year year;
    read_date(month, day, year, unused_weekday);
    read_clock(hour, minute);
    if (!word_holds(year)) return 0;
    const platform::FileHandle program = platform::open_own_file("NIVEX.EXE");
    if (!program) return 0;
    int already_today = 0;
    platform::LocalTime stamped;
    if (platform::read_modification_time(program, stamped) && word_holds(stamped.year)) {
        const std::uint16_t stamp_date = date_word(stamped.year, stamped.month, stamped.day);
        const platform::LocalTime stamp = from_words(stamp_date, 0);
        already_today = stamp.year == year && stamp.month == month && stamp.day == day;
    }
    platform::write_modification_time(
        program, from_words(date_word(year, month, day), time_word(hour, minute, 0)));
    return already_today;
}

} // namespace nivex
