#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// How deep BEGIN lines may nest; a calendar holds events that hold alarms,
// three or four levels, and libical frees components by recursion.
inline constexpr int deepest_nesting = 64;

// Marks added to each event for the reader: the line of its BEGIN, and that
// it had no END of its own.
inline constexpr std::string_view line_mark = "X-NIVEX-LINE";
inline constexpr std::string_view unended_mark = "X-NIVEX-UNENDED";

struct CheckedCalendar {
    std::string text;                     // what libical is given
    std::size_t too_deep_at{};            // the line of the BEGIN past the deepest nesting, else 0
    std::vector<std::size_t> event_lines; // of each BEGIN:VEVENT given
};

// Puts the BEGIN and END lines of an iCalendar text in order before libical
// reads it: an event that a BEGIN:VEVENT interrupts, or the end of the text,
// is closed there and marked unended, together with what it holds; an END
// that closes nothing is left out; every event is marked with its line.
// 0 when components nest deeper than `deepest_nesting`.
int check_nesting(std::string_view bytes, CheckedCalendar& checked);

} // namespace nivex::tools
