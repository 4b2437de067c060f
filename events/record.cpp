/*
 * Cuts an event line into its fixed columns; the text is a view into the caller's line, so those
 * bytes must outlive the record.
 */
#include "events/record.hpp"

namespace nivex {

EventRecord read_record(std::string_view line) {
    std::size_t columns = line.size();
    // Only the column count shrinks, so the text field keeps its CR.
    if (columns > 0 && line[columns - 1] == '\r') --columns;
    auto column = [&](std::size_t at) { return at < columns ? line[at] : ' '; };
    constexpr std::size_t date = date_column;
    constexpr std::size_t year = year_column;
    return {column(kind_column),
            {column(date), column(date + 1), column(date + 2), column(date + 3)},
            {column(year), column(year + 1), column(year + 2), column(year + 3)},
            column(flag_column),
            line.size() > text_column ? line.substr(text_column) : std::string_view{}};
}

} // namespace nivex
