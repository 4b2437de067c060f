#include "events/record.hpp"

namespace nivex {

EventRecord read_record(std::string_view line) {
    std::size_t columns = line.size();
    if (columns > 0 && line[columns - 1] == '\r') --columns;
    auto column = [&](std::size_t at) { return at < columns ? line[at] : ' '; };
    return {column(0),
            {column(1), column(2), column(3), column(4)},
            {column(5), column(6), column(7), column(8)},
            column(9),
            line.size() > text_column ? line.substr(text_column) : std::string_view{}};
}

} // namespace nivex
