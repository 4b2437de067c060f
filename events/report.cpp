#include "events/report.hpp"

#include "calendar/date_context.hpp"
#include "console/keys.hpp"
#include "console/output.hpp"
#include "events/record.hpp"
#include "events/scan.hpp"
#include "platform/terminal.hpp"
#include "platform/width.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace nivex {

namespace {

struct ReportSection {
    char kind;
    std::string_view header;
};

// Kinds are compared exactly: "b", "s" and "r" belong to no section.
constexpr std::array<ReportSection, 3> report_sections{{
    {'B', "\nHappy Birthday to..."},
    {'S', "\nOn this day..."},
    {'R', "\nAnd remember..."},
}};

constexpr std::int16_t header_rows = 2;

// A blank row, the prompt, and the row the next line starts on.
constexpr std::string_view page_prompt = "\r\nPress SPACE for more...\r\n";
constexpr std::string_view prompt_text = page_prompt.substr(2, page_prompt.size() - 4);

// Looks at the kind alone, so a stored line whose form is none still brings up its section's
// header.
bool has_kind(char kind) {
    for (const StoredLine& line : MatchTable.filled())
        if (line.view().starts_with(kind)) return true;
    return false;
}

// The state of the pages while the report is written.
struct Paging {
    bool pause;
    PageReader read_page;
    Page page;
};

// The size is read once the key is in: the page after a prompt is laid out
// for the window as the user left it.
void break_page(Paging& paging) {
    line_count = 0;
    if (!paging.pause) return;
    write_text(page_prompt);
    wait_key();
    paging.page = paging.read_page();
}

// A line that writes nothing still counts toward the page. The line that
// caused a break starts on the row the prompt left the cursor on, so only
// the rows it wraps onto count.
void count_line(Paging& paging, std::size_t width) {
    const int extra = extra_rows(width, paging.page);
    if (line_count + extra <= paging.page.last_count) {
        line_count = static_cast<std::int16_t>(line_count + 1 + extra);
        return;
    }
    break_page(paging);
    line_count = static_cast<std::int16_t>(extra_rows(width, paging.page));
}

// On a terminal shorter than the fixed page, a header that would take the
// count past the last row the prompt leaves free goes to the next page, or
// it would push the lines above it off the screen before they were seen.
// The fixed page keeps its headers where they always were.
bool header_breaks(const Page& page) {
    return page.last_count < fixed_page.last_count &&
           line_count + header_rows > page.last_count + 1;
}

void write_header(Paging& paging, std::string_view header) {
    if (header_breaks(paging.page)) break_page(paging);
    write_text(header);
    write_text("\r\n");
    line_count += header_rows;
}

// The stored line from `column` on, zero-terminated, empty past its end.
const char* from_column(const StoredLine& line, std::size_t column) {
    // store_match puts a zero at index length, so a column past the end gives an empty string
    // within the allocation.
    return line.bytes.get() + (column < line.length ? column : line.length);
}

// What a line writes: its form's lead, then the stored line from a column on.
struct Shown {
    std::string_view lead;
    const char* rest;
};

// Nothing for a line of another weekday or of a form that writes nothing.
std::optional<Shown> shown_form(const StoredLine& line) {
    const EventRecord record = read_record(line.view());
    if (is_digit(record.flag) && record.flag != DateContext.weekday_digit) return std::nullopt;
    switch (line_form(record)) {
    case LineForm::continuation:
        return Shown{continuation_lead, from_column(line, text_column)};
    case LineForm::plain:
        return Shown{plain_lead, from_column(line, text_column)};
    case LineForm::dated:
        return Shown{dated_lead, from_column(line, year_column)};
    case LineForm::none:
        break;
    }
    return std::nullopt;
}

// The columns up to the line's end: a CR before it takes the cursor back to
// the row's start, not further on.
std::size_t shown_width(const Shown& shown) {
    std::string_view rest = shown.rest;
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    return platform::column_after(rest, shown.lead.size());
}

void write_shown(const Shown& shown) {
    write_formatted("%.*s%s\n", static_cast<int>(shown.lead.size()), shown.lead.data(), shown.rest);
}

} // namespace

LineForm line_form(const EventRecord& record) {
    if (record.flag == 'C') return LineForm::continuation;
    // Two blanks mean there is no year to show, and a reminder holds its last day there instead.
    // Tested before the blank flag, so such lines print with a weekday flag too.
    if ((record.year_or_end[0] == ' ' && record.year_or_end[1] == ' ') || record.kind == 'R')
        return LineForm::plain;
    if (record.flag == ' ') return LineForm::dated;
    return LineForm::none;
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

Page terminal_page(int rows, int columns) {
    if (rows == 0 || rows > fixed_rows) rows = fixed_rows;
    rows = std::max(rows, fewest_rows);
    const std::size_t wraps_at = columns > 0 ? static_cast<std::size_t>(columns) : screen_width;
    // On a terminal narrower than the prompt, the prompt wraps too.
    const std::size_t prompt_wraps = (prompt_text.size() - 1) / wraps_at;
    const int last = rows - rows_past_last_count - static_cast<int>(prompt_wraps);
    return {std::max(last, 0), wraps_at};
}

Page output_page() {
    const std::optional<platform::ScreenSize> size = platform::output_screen_size();
    return size ? terminal_page(size->rows, size->columns) : fixed_page;
}

int extra_rows(std::size_t width, const Page& page) {
    if (page.columns == 0 || width <= page.columns) return 0;
    const std::size_t rows = (width - 1) / page.columns;
    return static_cast<int>(std::min(rows, static_cast<std::size_t>(page.last_count + 1)));
}

void print_report(bool pause, PageReader read_page) {
    Paging paging{pause, read_page, read_page()};
    for (const ReportSection& section : report_sections) {
        if (has_kind(section.kind)) write_header(paging, section.header);
        for (const StoredLine& line : MatchTable.filled()) {
            if (!line.view().starts_with(section.kind)) continue;
            const std::optional<Shown> shown = shown_form(line);
            count_line(paging, shown ? shown_width(*shown) : 0);
            if (shown) write_shown(*shown);
        }
    }
}

} // namespace nivex
