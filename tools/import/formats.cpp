#include "tools/import/formats.hpp"

#include "tools/import/icalendar.hpp"
#include "tools/import/input.hpp"
#include "tools/import/text.hpp"
#include "tools/import/vcard.hpp"

namespace nivex::tools {

namespace {

// How a file's first line that is not blank tells what it holds; an event
// or a card may come without the calendar or the list around it.
enum class Format { calendar, vcard, icalendar };

Format format_of(std::string_view bytes) {
    if (first_line_is(bytes, "BEGIN:VCARD")) return Format::vcard;
    if (first_line_is(bytes, "BEGIN:VCALENDAR") || first_line_is(bytes, "BEGIN:VEVENT"))
        return Format::icalendar;
    return Format::calendar;
}

int read_by_content(const std::string& name, std::string_view bytes, ImportState& state) {
    switch (format_of(bytes)) {
    case Format::vcard:
        read_vcards(bytes, name, state);
        return 1;
    case Format::icalendar:
        return read_icalendar(bytes, name, state);
    case Format::calendar:
        break;
    }
    return import_calendar_bytes(name, bytes, state);
}

} // namespace

int import_file(const std::string& path, ImportState& state) {
    std::string text;
    bool seen = false;
    if (!read_input(path, {}, state, text, seen)) return 0;
    if (seen) return 1;
    const std::size_t first = state.entries.size();
    const int read =
        read_by_content(path == "-" ? std::string(standard_input_name) : path, text, state);
    take_out_controls(state, first);
    return read;
}

void take_out_controls(ImportState& state, std::size_t first) {
    for (std::size_t i = first; i < state.entries.size(); ++i)
        state.controls_dropped += drop_controls(state.entries[i].text);
}

} // namespace nivex::tools
