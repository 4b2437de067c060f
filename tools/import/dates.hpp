#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// What the date before an entry's tab turns out to be.
enum class DateKind {
    fixed,       // a month and a day, the same every year
    easter,      // Easter, Paskha or a name given to them, with or without an offset
    weekday,     // a weekday, alone or in a month ("May Sun+2", "04/SunLast")
    every_month, // "* 15", "15 *" or a day alone
    moving,      // a date marked with "*": not the same every year
    impossible,  // a month and day that never occur ("02/30")
    unknown,     // nothing this reader understands
};

struct CalendarDate {
    DateKind kind;
    int month; // for fixed dates
    int day;
};

// Reads MM/DD, M/D, "Jan 1", "January 1", "1 Jan", "Jan/1" and "June"
// (its first day); month names are English, in any case, and may be
// abbreviated to three letters or more and end in a full stop.
// `easter_names` are the names that Easter= and Paskha= lines gave.
CalendarDate read_calendar_date(std::string_view text,
                                const std::vector<std::string>& easter_names);

} // namespace nivex::tools
