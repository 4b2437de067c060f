// The iCalendar reader of a build without libical.
#include "tools/import/icalendar.hpp"

namespace nivex::tools {

int read_icalendar(std::string_view, const std::string& path, ImportState& state) {
    return note_error(state, path + ": error: this nivex-import was built without libical and "
                                    "cannot read iCalendar files");
}

} // namespace nivex::tools
