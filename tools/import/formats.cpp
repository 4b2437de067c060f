#include "tools/import/formats.hpp"

#include "platform/whole_files.hpp"
#include "tools/import/icalendar.hpp"
#include "tools/import/text.hpp"
#include "tools/import/vcard.hpp"

namespace nivex::tools {

int import_file(const std::string& path, ImportState& state) {
    std::string bytes, why;
    // The calendar(1) reader tells of a file that cannot be read in its own words.
    if (!platform::read_whole_file(path, bytes, why)) return import_calendar_file(path, state);
    // A file named twice is read once, as included calendar(1) files are.
    if (!state.files_read.insert(platform::canonical_path(path)).second) return 1;
    if (first_line_is(bytes, "BEGIN:VCARD")) {
        read_vcards(bytes, path, state);
        return 1;
    }
    if (first_line_is(bytes, "BEGIN:VCALENDAR") || first_line_is(bytes, "BEGIN:VEVENT"))
        return read_icalendar(bytes, path, state);
    return import_calendar_bytes(path, bytes, state);
}

} // namespace nivex::tools
