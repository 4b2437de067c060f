#pragma once

#include "calendar/day_numbers.hpp"
#include "events/record.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "fuzz/harness.hpp"
#include "platform/ascii.hpp"
#include "platform/width.hpp"
#include "tools/check/checks.hpp"
#include "tools/write/merge.hpp"
#include "tools/write/month_files.hpp"

#include <algorithm>

// What every importer reader promises of the entries it gives: real dates,
// one-line texts, and lines that the program reads and nivex-check passes.
namespace nivex::fuzz {

inline bool is_control(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

inline void check_entry(const tools::ImportedEntry& entry) {
    expect(entry.month >= 0 && entry.month <= 12 && entry.day >= 1);
    expect(entry.day <= (entry.month ? month_length(entry.month, 2024) : 31));
    expect(!entry.text.empty() && std::none_of(entry.text.begin(), entry.text.end(), is_control));
    expect(entry.year.empty() ||
           (entry.year.size() == 4 && std::all_of(entry.year.begin(), entry.year.end(), is_digit)));
    expect(entry.end_day == 0 || (entry.end_day >= 1 && entry.end_day <= 31));
    for (const std::string& line : tools::entry_lines('S', entry)) {
        expect(line.size() > text_column && line.size() < longest_event_line);
        expect(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
        const EventRecord record = read_record(line);
        const std::size_t indent = text_indent(record);
        expect(indent != prints_nothing);
        expect(platform::column_after(record.text, indent) <= screen_width);
    }
}

// The entries merged into a personal file that holds one of their lines
// already: nivex-check finds no error in it.
inline void check_entries(const std::vector<tools::ImportedEntry>& entries) {
    for (const tools::ImportedEntry& entry : entries) check_entry(entry);
    std::string existing = "Personal dates\r\n";
    if (!entries.empty()) existing += tools::entry_lines('S', entries.front()).front() + "\r\n";
    const tools::MergedFile merged = tools::merged_file(existing, 'S', entries);
    expect(merged.bytes.starts_with(existing));
    for (const tools::Diagnostic& found : tools::check_event_bytes("NIVEX.OWN", merged.bytes))
        expect(found.severity != tools::Severity::error);
}

} // namespace nivex::fuzz
