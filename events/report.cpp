#include "events/report.hpp"

#include "calendar/date_context.hpp"
#include "console/keys.hpp"
#include "console/output.hpp"
#include "events/record.hpp"
#include "events/scan.hpp"

#include <array>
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

constexpr int last_line_of_page = 22;

bool has_kind(char kind) {
    for (const StoredLine& line : MatchTable.filled())
        if (line.view().starts_with(kind)) return true;
    return false;
}

// The count is taken before the line's form is known, so a line that then
// writes nothing still counts toward the page.
void count_line(bool pause) {
    const std::int16_t before = line_count++;
    if (before <= last_line_of_page) return;
    line_count = 0;
    if (!pause) return;
    write_text("\r\nPress SPACE for more...\r\n");
    wait_key();
}

// The stored line from `column` on, zero-terminated, empty past its end.
const char* from_column(const StoredLine& line, std::size_t column) {
    return line.bytes.get() + (column < line.length ? column : line.length);
}

void write_from(std::string_view lead, const StoredLine& line, std::size_t column) {
    write_formatted("%.*s%s\n", static_cast<int>(lead.size()), lead.data(),
                    from_column(line, column));
}

void print_line(const StoredLine& line) {
    const EventRecord record = read_record(line.view());
    if (is_digit(record.flag) && record.flag != DateContext.weekday_digit) return;
    switch (line_form(record)) {
    case LineForm::continuation:
        write_from(continuation_lead, line, text_column);
        break;
    case LineForm::plain:
        write_from(plain_lead, line, text_column);
        break;
    case LineForm::dated:
        write_from(dated_lead, line, year_column);
        break;
    case LineForm::none:
        break;
    }
}

} // namespace

LineForm line_form(const EventRecord& record) {
    if (record.flag == 'C') return LineForm::continuation;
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

void print_report(bool pause) {
    for (const ReportSection& section : report_sections) {
        if (has_kind(section.kind)) {
            write_text(section.header);
            write_text("\r\n");
            line_count += 2;
        }
        for (const StoredLine& line : MatchTable.filled()) {
            if (!line.view().starts_with(section.kind)) continue;
            count_line(pause);
            print_line(line);
        }
    }
}

} // namespace nivex
