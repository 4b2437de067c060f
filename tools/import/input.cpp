#include "tools/import/input.hpp"

#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/import/text.hpp"

namespace nivex::tools {

namespace {

// "FILE: error: WHAT" for a file named on the command line, "AT: error:
// WHAT_INCLUDED" for one an #include names.
int input_error(ImportState& state, const std::string& name, std::string_view included_at,
                const std::string& what, const std::string& what_included) {
    if (included_at.empty()) return note_error(state, name + ": error: " + what);
    return note_error(state, std::string(included_at) + "error: " + what_included);
}

} // namespace

int read_input(const std::string& path, std::string_view included_at, ImportState& state,
               std::string& text, bool& seen) {
    const bool standard_input = path == "-";
    const std::string name = standard_input ? std::string(standard_input_name) : path;
    text.clear();
    seen = false;
    // Taken before it is read, so that a file that cannot be read is told of once.
    seen = !state.files_read.insert(standard_input ? path : platform::canonical_path(path)).second;
    if (seen) return 1;
    std::string bytes, why;
    const int read = standard_input ? platform::read_standard_input(bytes, why)
                                    : platform::read_whole_file(path, bytes, why);
    if (!read)
        return input_error(state, name, included_at, "cannot be read: " + why,
                           "cannot read " + path + ": " + why);
    if (!as_utf8(bytes, why)) return input_error(state, name, included_at, why, path + " " + why);
    text = with_line_feeds(without_byte_order_mark(bytes));
    return 1;
}

} // namespace nivex::tools
