#include "tools/write/month_files.hpp"

#include "calendar/date_context.hpp"
#include "events/record.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "platform/ascii.hpp"
#include "platform/width.hpp"

#include <algorithm>

namespace nivex::tools {

namespace {

// A column holds at most one character of four bytes, so a wrapped line
// stays far below the longest line the program reads, whatever the text.
static_assert(text_column + 4 * (screen_width - plain_indent) + 1 <= longest_event_line);

// Columns 5 to 8: a reminder range's last day, else the year or blanks.
std::string year_or_end(char kind, const ImportedEntry& entry, const std::string& year) {
    if (kind == 'R')
        return entry.end_day ? two_digit_text(entry.end_month) + two_digit_text(entry.end_day)
                             : "    ";
    return year.empty() ? "    " : year;
}

// A month file is read only in its own month: a line of every month goes
// into each, and a range into every month that it reaches.
bool shows_in_month(const ImportedEntry& entry, int month) {
    if (entry.month == 0) return true;
    const int last = entry.end_day ? entry.end_month : entry.month;
    // A range across the new year reaches the months from its first to December and from January to
    // its last.
    if (last < entry.month) return month >= entry.month || month <= last;
    return entry.month <= month && month <= last;
}

} // namespace

YearAndText split_trailing_year(std::string_view text) {
    std::string_view rest = text;
    if (rest.ends_with('?')) rest.remove_suffix(1);
    if (rest.size() < 6) return {{}, std::string(text)};
    const std::string_view year = rest.substr(rest.size() - 4);
    const std::string_view before = rest.substr(0, rest.size() - 4);
    // The blank before the digits keeps a longer number from passing for a year.
    if (!all_digits(year) || !before.ends_with(", ")) return {{}, std::string(text)};
    return {std::string(year),
            std::string(without_trailing(before.substr(0, before.size() - 2), " "))};
}

std::vector<std::string> wrap_text(std::string_view text, std::size_t first_width,
                                   std::size_t rest_width) {
    std::vector<std::string> pieces;
    std::size_t width = first_width;
    for (;;) {
        const std::size_t past = platform::first_byte_past(text, 0, width);
        if (past == std::string_view::npos) break;
        // The last blank at or before the first character that does not fit.
        const std::size_t blank = text.substr(0, past + 1).rfind(' ');
        const bool at_blank = blank != std::string_view::npos && blank > 0;
        const std::size_t cut = at_blank ? blank : past;
        pieces.emplace_back(without_trailing(text.substr(0, cut), " "));
        text = without_leading(text.substr(cut), " ");
        width = rest_width;
    }
    pieces.emplace_back(text);
    return pieces;
}

namespace {

// An entry's date, columns and text pieces, as its lines are made of.
struct EntryPieces {
    std::string date;
    std::string columns;
    char kind;
    std::vector<std::string> pieces;
    bool shortened = false;
};

// Keeps the first `kept` pieces and ends the last one kept in the mark, within its width.
void shorten(std::vector<std::string>& pieces, std::size_t kept, std::size_t width) {
    pieces.resize(kept);
    std::string_view last = pieces.back();
    const std::size_t past = platform::first_byte_past(last, 0, width - shortened_mark.size());
    if (past != std::string_view::npos) last = without_trailing(last.substr(0, past), " ");
    pieces.back() = std::string(last) + std::string(shortened_mark);
}

EntryPieces entry_pieces(char kind, const ImportedEntry& entry) {
    if (entry.kind) kind = entry.kind;
    // A reminder has no year columns: its year stays in the text.
    const YearAndText split = entry.year_in_text && kind != 'R'
                                  ? split_trailing_year(entry.text)
                                  : YearAndText{entry.year, entry.text};
    EntryPieces result{std::string(1, kind) + two_digit_text(entry.month) +
                           two_digit_text(entry.day),
                       year_or_end(kind, entry, split.year),
                       kind,
                       {}};
    const bool dated = kind != 'R' && !split.year.empty();
    const std::size_t first_width = screen_width - (dated ? dated_indent : plain_indent);
    const std::size_t rest_width = screen_width - continuation_indent;
    result.pieces = wrap_text(split.text, first_width, rest_width);
    // A continuation line would show on every day of a weekday line's range,
    // so that line keeps to one.
    const std::size_t kept = entry.weekday ? 1 : 1 + most_continuation_lines;
    if (result.pieces.size() > kept) {
        shorten(result.pieces, kept, kept == 1 ? first_width : rest_width);
        result.shortened = true;
    }
    return result;
}

} // namespace

std::vector<std::string> entry_lines(char kind, const ImportedEntry& entry) {
    const EntryPieces made = entry_pieces(kind, entry);
    // Continuation lines repeat the range, so that they show on the same days.
    const std::string continued = made.kind == 'R' ? made.columns : "    ";
    std::vector<std::string> lines;
    const char flag = entry.weekday ? static_cast<char>('0' + entry.weekday) : ' ';
    lines.push_back(made.date + made.columns + flag + made.pieces[0]);
    for (std::size_t i = 1; i < made.pieces.size(); ++i)
        lines.push_back(made.date + continued + "C" + made.pieces[i]);
    return lines;
}

bool entry_shortened(char kind, const ImportedEntry& entry) {
    return entry_pieces(kind, entry).shortened;
}

std::string month_file_text(int month, char kind, const std::vector<ImportedEntry>& entries) {
    std::vector<ImportedEntry> of_month;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(of_month),
                 [&](const ImportedEntry& entry) { return shows_in_month(entry, month); });
    // Lines that began in an earlier month, and those of every month, come first.
    const auto day_in_month = [&](const ImportedEntry& entry) {
        return entry.month == month ? entry.day : 0;
    };
    std::stable_sort(of_month.begin(), of_month.end(),
                     [&](const ImportedEntry& a, const ImportedEntry& b) {
                         return day_in_month(a) < day_in_month(b);
                     });
    std::string text = std::string("NIVEX ") +
                       (kind == 'B'   ? "birthdays"
                        : kind == 'R' ? "reminders"
                                      : "events") +
                       " for " + std::string(month_name(month)) +
                       ", imported from calendar files\r\n";
    for (const ImportedEntry& entry : of_month)
        for (const std::string& line : entry_lines(kind, entry)) text += line + "\r\n";
    return text;
}

} // namespace nivex::tools
