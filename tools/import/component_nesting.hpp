#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// How deep BEGIN lines may nest; a calendar holds events that hold alarms,
// three or four levels.
inline constexpr int deepest_nesting = 64;

// What libical is given of one component at most; past any of these its
// parser slows down far faster than the input grows, and no real calendar
// comes near them.
inline constexpr int most_properties_of_a_name = 64;
inline constexpr int most_parameters = 32;
inline constexpr std::size_t longest_content_line = 64 * 1024;

// The name under which a property's TZID goes to libical, which would
// otherwise open the zone file that it names, whatever the name.
inline constexpr std::string_view zone_parameter = "X-NIVEX-TZID";

// Which limit a component passes.
enum class Oversize { none, properties, parameters, line };

// One component as libical is to read it: a VEVENT, or a VTIMEZONE with its
// observances; its content lines unfolded, only those of the properties
// that the reader uses, each TZID renamed `zone_parameter`.
struct GivenComponent {
    std::string text;
    std::size_t line = 0;      // of its BEGIN
    std::string calendar_zone; // the X-WR-TIMEZONE of its calendar, else empty
    std::string zone_id;       // a VTIMEZONE's TZID
    bool unended = false;      // a VEVENT without an END of its own
    bool inside_other = false; // a VEVENT inside a component other than a calendar
    Oversize oversize = Oversize::none;
    std::size_t oversize_at = 0; // the line of the property past the limit
    std::string oversize_name;   // that property's name
};

struct CheckedCalendar {
    std::vector<GivenComponent> events;
    std::vector<GivenComponent> zones;
    std::size_t too_deep_at{}; // the line of the BEGIN past the deepest nesting, else 0
};

// Reads an iCalendar text as RFC 5545 writes its content lines before
// libical sees any of it: a line whose name is no token is left out, and
// every BEGIN and END, whatever it names or carries, counts for the nesting.
// An event that a BEGIN:VEVENT interrupts, or the end of the text, ends
// there and is marked unended; an END that closes nothing is left out.
// Properties the reader never uses, and components it never reads, stay
// out of what libical is given. 0 when components nest deeper than
// `deepest_nesting`.
int check_nesting(std::string_view bytes, CheckedCalendar& checked);

} // namespace nivex::tools
