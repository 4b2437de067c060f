#include "tools/import/merge.hpp"

#include "events/record.hpp"
#include "events/scan.hpp"
#include "tools/import/month_files.hpp"

#include <algorithm>
#include <set>

namespace nivex::tools {

namespace {

constexpr std::string_view new_file_title = "NIVEX personal dates, imported by nivex-import";

// What makes two lines the same: kind, date field, a weekday flag and text,
// whatever else columns 5 to 9 hold and whether a CR ends the line.
std::string line_key(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view text = line.size() > text_column ? line.substr(text_column) : "";
    const char flag = line.size() > text_column - 1 ? line[text_column - 1] : ' ';
    const bool weekday = flag >= '1' && flag <= '7';
    return std::string(line.substr(0, year_column)) + (weekday ? flag : '\n') + std::string(text);
}

// New lines follow the ending of the file's first line: "a\nb\r\n" gives a bare line feed. A file
// without a line feed, an empty one included, gets CR LF.
std::string_view line_end_of(std::string_view existing) {
    const std::size_t first_feed = existing.find('\n');
    if (first_feed == std::string_view::npos) return "\r\n";
    // The test for 0 keeps a file that starts with a line feed from being read before its
    // beginning.
    return first_feed > 0 && existing[first_feed - 1] == '\r' ? "\r\n" : "\n";
}

// The records' keys: every line but the title, as the run reads them.
std::set<std::string> keys_of_records(std::string_view existing) {
    std::set<std::string> keys;
    std::size_t at = line_end(existing, 0, true);
    while (at != std::string_view::npos && ++at < existing.size()) {
        const std::size_t end = std::min(line_end(existing, at, false), existing.size());
        keys.insert(line_key(existing.substr(at, end - at)));
        at = end;
    }
    return keys;
}

// Sets the order within a day: birthdays, then events in history, then everything else.
int kind_rank(char kind) {
    return kind == 'B' ? 0 : kind == 'S' ? 1 : 2;
}

} // namespace

MergedFile merged_file(std::string_view existing, char kind, std::vector<ImportedEntry> entries) {
    for (ImportedEntry& entry : entries)
        if (!entry.kind) entry.kind = kind;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ImportedEntry& a, const ImportedEntry& b) {
                         if (a.month != b.month) return a.month < b.month;
                         if (a.day != b.day) return a.day < b.day;
                         return kind_rank(a.kind) < kind_rank(b.kind);
                     });
    MergedFile merged;
    const std::string_view ending = line_end_of(existing);
    merged.bytes = existing.empty() ? std::string(new_file_title) + std::string(ending)
                                    : std::string(existing);
    // A last line without its line feed gets one, or the first new line would join it.
    if (!merged.bytes.ends_with('\n')) merged.bytes += ending;
    std::set<std::string> keys = keys_of_records(existing);
    // An entry's lines go in together, so that a text wrapped into like
    // continuation lines keeps them all.
    for (const ImportedEntry& entry : entries) {
        const std::vector<std::string> lines = entry_lines(entry.kind, entry);
        const bool present = std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return keys.contains(line_key(line));
        });
        if (present) {
            merged.present += static_cast<int>(lines.size());
            continue;
        }
        for (const std::string& line : lines) {
            keys.insert(line_key(line));
            merged.bytes += line + std::string(ending);
        }
        merged.added += static_cast<int>(lines.size());
    }
    return merged;
}

} // namespace nivex::tools
