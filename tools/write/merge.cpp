#include "tools/write/merge.hpp"

#include "calendar/date_context.hpp"
#include "events/record.hpp"
#include "events/scan.hpp"
#include "events/walk.hpp"
#include "tools/write/month_files.hpp"

#include <algorithm>
#include <memory>
#include <set>

namespace nivex::tools {

std::string line_key(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view text = line.size() > text_column ? line.substr(text_column) : "";
    const char flag = line.size() > flag_column ? line[flag_column] : ' ';
    return std::string(line.substr(0, year_column)) + (is_weekday_digit(flag) ? flag : '\n') +
           std::string(text);
}

std::string_view line_end_of(std::string_view existing) {
    const std::size_t first_feed = existing.find('\n');
    if (first_feed == std::string_view::npos) return "\r\n";
    return first_feed > 0 && existing[first_feed - 1] == '\r' ? "\r\n" : "\n";
}

namespace {

// The records' keys: every line but the title, as the run reads them.
// A line too long for the run's buffer has no key: no entry's lines are that long.
std::set<std::string> keys_of_records(std::string_view existing) {
    std::set<std::string> keys;
    const auto buffer = std::make_unique<char[]>(event_buffer_size);
    walk_event_file(
        {buffer.get(), event_buffer_size},
        [&existing](std::span<char> into) { return read_held(existing, into); },
        [&keys](const WalkPiece& piece) {
            if (piece.kind != Piece::lines) return;
            for_each_line(piece.bytes,
                          [&keys](std::string_view line, bool) { keys.insert(line_key(line)); });
        });
    return keys;
}

int kind_rank(char kind) {
    return kind == 'B' ? 0 : kind == 'S' ? 1 : 2;
}

} // namespace

MergedFile merged_file(std::string_view existing, char kind, std::vector<ImportedEntry> entries,
                       std::string_view title) {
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
    merged.bytes =
        existing.empty() ? std::string(title) + std::string(ending) : std::string(existing);
    // A last line without its line feed gets one, or the first new line would join it.
    if (!merged.bytes.ends_with('\n')) merged.bytes += ending;
    const std::set<std::string> own = keys_of_records(existing);
    std::set<std::string> keys = own;
    // An entry's lines go in together, so that a text wrapped into like
    // continuation lines keeps them all.
    for (const ImportedEntry& entry : entries) {
        const std::vector<std::string> lines = entry_lines(entry.kind, entry);
        const auto all_in = [&](const std::set<std::string>& set) {
            return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return set.contains(line_key(line));
            });
        };
        if (all_in(keys)) {
            (all_in(own) ? merged.present : merged.repeated) += static_cast<int>(lines.size());
            continue;
        }
        for (const std::string& line : lines) {
            keys.insert(line_key(line));
            merged.bytes += line + std::string(ending);
            merged.added_lines.push_back(line);
        }
        merged.added += static_cast<int>(lines.size());
    }
    return merged;
}

} // namespace nivex::tools
