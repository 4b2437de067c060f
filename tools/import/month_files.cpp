#include "tools/import/month_files.hpp"

#include "calendar/date_context.hpp"
#include "events/record.hpp"
#include "events/scan.hpp"
#include "platform/ascii.hpp"
#include "tools/common/width.hpp"

#include <algorithm>

namespace nivex::tools {

namespace {

std::string_view without_trailing_blanks(std::string_view text) {
    while (text.ends_with(' ')) text.remove_suffix(1);
    return text;
}

std::string_view without_leading_blanks(std::string_view text) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    return text;
}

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
    if (!std::all_of(year.begin(), year.end(), is_digit) || !before.ends_with(", "))
        return {{}, std::string(text)};
    return {std::string(year),
            std::string(without_trailing_blanks(before.substr(0, before.size() - 2)))};
}

std::vector<std::string> wrap_text(std::string_view text, std::size_t first_width,
                                   std::size_t rest_width) {
    std::vector<std::string> pieces;
    std::size_t width = first_width;
    for (;;) {
        const std::size_t past = first_byte_past(text, 0, width);
        if (past == std::string_view::npos) break;
        // The last blank at or before the first character that does not fit.
        const std::size_t blank = text.substr(0, past + 1).rfind(' ');
        const bool at_blank = blank != std::string_view::npos && blank > 0;
        const std::size_t cut = at_blank ? blank : past;
        pieces.emplace_back(without_trailing_blanks(text.substr(0, cut)));
        text = without_leading_blanks(text.substr(cut));
        width = rest_width;
    }
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> entry_lines(char kind, const ImportedEntry& entry) {
    if (entry.kind) kind = entry.kind;
    // A reminder has no year columns: its year stays in the text.
    const YearAndText split = entry.year_in_text && kind != 'R'
                                  ? split_trailing_year(entry.text)
                                  : YearAndText{entry.year, entry.text};
    const std::string date =
        std::string(1, kind) + two_digit_text(entry.month) + two_digit_text(entry.day);
    const std::string columns = year_or_end(kind, entry, split.year);
    const bool dated = kind != 'R' && !split.year.empty();
    const std::size_t first_width = screen_width - (dated ? dated_indent : plain_indent);
    // A continuation line would show on every weekday: a weekday's line
    // keeps to one, its text cut short.
    if (entry.weekday) {
        const std::vector<std::string> pieces = wrap_text(split.text, first_width - 3, 1);
        const std::string flag(1, static_cast<char>('0' + entry.weekday));
        return {date + columns + flag + pieces[0] + (pieces.size() > 1 ? "..." : "")};
    }
    const std::vector<std::string> pieces =
        wrap_text(split.text, first_width, screen_width - continuation_indent);
    // Continuation lines repeat the range, so that they show on the same days.
    const std::string continued = kind == 'R' ? columns : "    ";
    std::vector<std::string> lines;
    lines.push_back(date + columns + " " + pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        lines.push_back(date + continued + "C" + pieces[i]);
    return lines;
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
                       " for " + std::string(month_names[month]) +
                       ", imported from calendar files\r\n";
    for (const ImportedEntry& entry : of_month)
        for (const std::string& line : entry_lines(kind, entry)) text += line + "\r\n";
    return text;
}

} // namespace nivex::tools
