// Arbitrary bytes as a calendar file for nivex-import's iCalendar path:
// libical's parser, then the choice of events and their lines.
#include "fuzz/import_checks.hpp"
#include "tools/import/formats.hpp"
#include "tools/import/icalendar.hpp"
#include "tools/import/text.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nivex;
    tools::ImportState state;
    state.verbose = true;
    // The first byte picks the kind letter that the command line would name.
    if (size > 0) {
        state.kind = "\0BSR"[data[0] % 4];
        ++data;
        --size;
    }
    // As nivex-import reads a file: its line ends made line feeds, and the
    // control characters taken out of the texts read.
    const std::string bytes = tools::with_line_feeds({reinterpret_cast<const char*>(data), size});
    tools::read_icalendar(bytes, "calendar.ics", state);
    tools::take_out_controls(state, 0);
    fuzz::check_entries(state.entries);
    return 0;
}
