/*
 * Records in the shared ImportState what a reader could not use, errors by note and total, skipped
 * entries by reason.
 */
#include "tools/write/imported_entry.hpp"

#include <utility>

namespace nivex::tools {

int note_error(ImportState& state, std::string note) {
    state.notes.push_back(std::move(note));
    ++state.errors;
    return 0;
}

void count_skip(ImportState& state, Skip why, const std::string& where, std::string_view what) {
    // Skip's values index both arrays, hence skip_table's fixed order.
    const auto reason = static_cast<std::size_t>(why);
    ++state.skipped[reason];
    if (state.verbose)
        state.notes.push_back(where + ": skipped: " + std::string(skip_table[reason].text) + ": " +
                              std::string(what));
}

} // namespace nivex::tools
