/*
 * Counts the screen columns a text takes and gives the indent of a record's text. Both walks step
 * through the same advance, so they agree on tabs, and bytes that continue a character take no
 * column of their own.
 */
#include "tools/common/width.hpp"

#include "events/report.hpp"

namespace nivex::tools {

namespace {

std::size_t advance(char c, std::size_t column) {
    // From column 3 a tab goes to 8, and from 8 on to 16.
    return c == '\t' ? (column / 8 + 1) * 8 : column + 1;
}

} // namespace

std::size_t column_after(std::string_view text, std::size_t start) {
    std::size_t column = start;
    for (const char c : text)
        if (!continues_character(c)) column = advance(c, column);
    return column;
}

std::size_t first_byte_past(std::string_view text, std::size_t start, std::size_t width) {
    std::size_t column = start;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (continues_character(text[at])) continue;
        column = advance(text[at], column);
        // Ending exactly at `width` still fits: from column 78 with width 80, "abc" reaches 79, 80
        // and 81, so offset 2 comes back.
        if (column > width) return at;
    }
    return std::string_view::npos;
}

std::size_t text_indent(const EventRecord& record) {
    switch (line_form(record)) {
    case LineForm::continuation:
        return continuation_indent;
    case LineForm::plain:
        return plain_indent;
    case LineForm::dated:
        return dated_indent;
    case LineForm::none:
        break;
    }
    return prints_nothing;
}

std::string_view shown_text(const EventRecord& record) {
    std::string_view text = record.text;
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

} // namespace nivex::tools
