#include "tools/import/formats.hpp"

#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/import/icalendar.hpp"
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
    std::string bytes, why;
    const bool standard_input = path == "-";
    const std::string name = standard_input ? std::string(standard_input_name) : path;
    if (standard_input) {
        if (!state.files_read.insert(path).second) return 1;
        if (!platform::read_standard_input(bytes, why))
            return note_error(state, name + ": error: cannot be read: " + why);
    } else {
        // The calendar(1) reader tells of a file that cannot be read in its own words.
        if (!platform::read_whole_file(path, bytes, why)) return import_calendar_file(path, state);
        // A file named twice is read once, as included calendar(1) files are.
        if (!state.files_read.insert(platform::canonical_path(path)).second) return 1;
    }
    if (!as_utf8(bytes, why)) return note_error(state, name + ": error: " + why);
    const std::size_t first = state.entries.size();
    const int read = read_by_content(name, with_line_feeds(without_byte_order_mark(bytes)), state);
    take_out_controls(state, first);
    return read;
}

void take_out_controls(ImportState& state, std::size_t first) {
    for (std::size_t i = first; i < state.entries.size(); ++i)
        state.controls_dropped += drop_controls(state.entries[i].text);
}

} // namespace nivex::tools
