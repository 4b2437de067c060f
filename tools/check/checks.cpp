#include "tools/check/checks.hpp"

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "console/errors.hpp"
#include "events/record.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "platform/ascii.hpp"
#include "tools/common/width.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace nivex::tools {

namespace {

using DateText = std::array<char, 4>;

// The run takes February's length from the year it reports on; these two
// stand for every year.
constexpr std::array<int, 2> sample_years{2024, 2023};
constexpr int leap_sample = 2024;

constexpr std::size_t kind_column = 1;
constexpr std::size_t date_column = 2;
constexpr std::size_t end_column = 6;
constexpr std::size_t flag_column = 10;

// Lines shown on one date, by the weekday digit they need (0: any weekday).
using ShownOnDate = std::array<int, 8>;
using ShownInYear = std::array<std::array<ShownOnDate, 32>, 13>;

struct FileCheck {
    int month = 0; // the month the file is read in, 0 for every month
    std::vector<Diagnostic> found;
    std::array<ShownInYear, sample_years.size()> shown{};
    bool table_full_reported = false;
    std::optional<EventRecord> previous; // the last record line that was not blank
    char head_flag = ' ';                // the flag of the line a continuation goes on from
};

struct Place {
    std::size_t line;
    FileCheck& file;
};

void report(const Place& at, std::size_t column, Severity severity, std::string message) {
    at.file.found.push_back({at.line, column, severity, std::move(message)});
}

std::string quoted(std::string_view text) {
    std::string result(1, '"');
    result.append(text);
    result.push_back('"');
    return result;
}

std::string as_text(const DateText& text) {
    return {text.data(), text.size()};
}

std::string month_name(int month) {
    return std::string(month_names[month]);
}

std::string date_name(int month, int day) {
    return month_name(month) + " " + std::to_string(day);
}

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_digit);
}

bool is_blank_line(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r'; });
}

bool is_weekday_digit(char c) {
    return c >= '1' && c <= '7';
}

int month_of(const DateText& text) {
    return two_char_number(text[0], text[1]);
}
int day_of(const DateText& text) {
    return two_char_number(text[2], text[3]);
}

// A day past the end of a month the calendar knows (February 30, April 31).
bool past_month_end(const DateText& text) {
    const int month = month_of(text);
    return month >= 1 && month <= 12 && day_of(text) > month_length(month, leap_sample);
}

// Why the date field has none of the forms MMDD, 00DD and MM00, or nothing.
std::string date_field_problem(const EventRecord& record) {
    const std::string field = as_text(record.date_field);
    const int month = month_of(record.date_field);
    const int day = day_of(record.date_field);
    if (!all_digits(field)) return "it holds characters that are no digits";
    if (month == 0 && day == 0) return "month and day are both 00";
    if (month > 12) return "there is no month " + two_digit_text(month);
    if (day > 31) return "there is no day " + two_digit_text(day);
    return {};
}

void check_flag(const Place& at, const EventRecord& record) {
    const char flag = record.flag;
    if (flag == ' ' || flag == 'C' || is_weekday_digit(flag)) return;
    if (flag == '0' || flag == '8' || flag == '9') {
        report(at, flag_column, Severity::warning,
               "flag '" + std::string(1, flag) +
                   "' is no weekday (1 Sunday ... 7 Saturday): the line never applies");
        return;
    }
    std::string message =
        "flag '" + std::string(1, flag) + "' is neither blank, C nor a weekday digit 1-7";
    if (flag == 'c') message += " (a continuation is an upper-case C)";
    report(at, flag_column, Severity::error, std::move(message));
}

// B and S lines: a year is printed with a blank flag only.
void check_year(const Place& at, const EventRecord& record) {
    if (record.kind == 'R') return;
    const LineForm form = line_form(record);
    const std::string year = as_text(record.year_or_end);
    if (form == LineForm::none && is_weekday_digit(record.flag)) {
        report(at, flag_column, Severity::error,
               "a line with a year and a weekday flag prints nothing, yet it counts as shown "
               "(put the year into the text or blank columns 6 and 7)");
        return;
    }
    const std::size_t digits = std::min(year.find_first_not_of(' '), year.size());
    if (form == LineForm::dated && !all_digits(std::string_view(year).substr(digits)))
        report(at, end_column, Severity::warning,
               "year " + quoted(year) + " is no number; it is printed as it stands");
}

void check_width(const Place& at, const EventRecord& record) {
    const std::size_t indent = text_indent(record);
    if (indent == prints_nothing) return;
    const std::string_view text = shown_text(record);
    const std::size_t past = first_byte_past(text, indent, screen_width);
    if (past == std::string_view::npos) return;
    report(at, text_column + past + 1, Severity::warning,
           "the line is printed " + std::to_string(column_after(text, indent)) +
               " columns wide: the 80-column screen wraps it here");
}

// The last day of a reminder's range as the run takes it.
DateText range_end(const EventRecord& record) {
    return record.year_or_end[0] == ' ' ? record.date_field : record.year_or_end;
}

bool continues(const EventRecord& head, const EventRecord& line) {
    if (head.kind != line.kind || head.date_field != line.date_field) return false;
    return line.kind != 'R' || range_end(head) == range_end(line);
}

void check_continuation(const Place& at, const EventRecord& record) {
    FileCheck& file = at.file;
    if (record.flag != 'C') {
        file.head_flag = record.flag;
        return;
    }
    if (!file.previous || !continues(*file.previous, record)) {
        const std::string article = record.kind == 'B' ? "a " : "an ";
        std::string wanted =
            article + std::string(1, record.kind) + " line dated " + as_text(record.date_field);
        if (record.kind == 'R') wanted += " with the same last day";
        report(at, flag_column, Severity::warning,
               "continuation line does not follow " + wanted +
                   ": it is shown apart from the line it continues");
        file.head_flag = ' ';
        return;
    }
    if (is_weekday_digit(file.head_flag))
        report(at, flag_column, Severity::warning,
               "continues a line shown only on " +
                   std::string(weekday_names[file.head_flag - '0']) +
                   "s: on other days it is shown alone");
}

struct Failure {
    int days = 0;
    int month = 0;
    int day = 0;
    DateText bad_text{};
};

struct Simulation {
    int shown_days = 0;
    std::array<Failure, sample_years.size()> failures{};
};

// Counts a line shown on a date; the 101st ends the run with error 3.
void count_shown(const Place& at, const EventRecord& record, std::size_t year_index, int month,
                 int day) {
    FileCheck& file = at.file;
    ShownOnDate& shown = file.shown[year_index][month][day];
    const int slot = is_weekday_digit(record.flag) ? record.flag - '0' : 0;
    ++shown[slot];
    const int busiest = slot ? shown[slot] : *std::max_element(shown.begin() + 1, shown.end());
    if (shown[0] + busiest <= match_table_size || file.table_full_reported) return;
    file.table_full_reported = true;
    report(at, kind_column, Severity::error,
           "this is line 101 to be shown on " + date_name(month, day) +
               ": the run ends with \"NIV003: " + std::string(error_messages[3]) + "\"");
}

// Puts the line to every date on which a run reads this file, as the scan does.
Simulation simulate(const Place& at, const EventRecord& record) {
    Simulation result;
    const bool never_applies = is_digit(record.flag) && !is_weekday_digit(record.flag);
    for (std::size_t y = 0; y < sample_years.size(); ++y) {
        const int year = sample_years[y];
        for (int month = 1; month <= 12; ++month) {
            if (at.file.month != 0 && month != at.file.month) continue;
            for (int day = 1; day <= month_length(month, year); ++day) {
                bool shown = date_form_matches(record, two_digit_text(month), two_digit_text(day));
                if (!shown && record.kind == 'R') {
                    DateText bad{};
                    const int inside =
                        reminder_range_check({record.date_field, record.year_or_end},
                                             {.year = year, .month = month, .day = day}, bad);
                    if (inside < 0) {
                        Failure& failure = result.failures[y];
                        if (failure.days++ == 0) failure = {1, month, day, bad};
                        continue;
                    }
                    shown = inside == 1;
                }
                if (!shown || never_applies) continue;
                ++result.shown_days;
                count_shown(at, record, y, month, day);
            }
        }
    }
    return result;
}

void report_range_failure(const Place& at, const EventRecord& record, const Simulation& result) {
    const Failure& leap = result.failures[0];
    const Failure& common = result.failures[1];
    const Failure& first = leap.days ? leap : common;
    std::string when = "on " + date_name(first.month, first.day);
    if (first.days > 1) when += " and " + std::to_string(first.days - 1) + " more days";
    if (!leap.days) when += " of a common year";
    if (!common.days) when += " of a leap year";
    // Which end is at fault: the range's first day alone fails as well when it is.
    const RangeFields first_day{record.date_field, {' ', ' ', ' ', ' '}};
    DateText ignored{};
    const int year = leap.days ? sample_years[0] : sample_years[1];
    const platform::Date on{.year = year, .month = first.month, .day = first.day};
    const bool start_at_fault = reminder_range_check(first_day, on, ignored) < 0;
    report(at, start_at_fault ? date_column : end_column, Severity::error,
           "the reminder's range ends the run with \"NIV006: " + std::string(error_messages[6]) +
               " " + as_text(first.bad_text) + "\" " + when);
}

void report_never_shown(const Place& at, const EventRecord& record) {
    const int month = month_of(record.date_field);
    std::string message;
    if (at.file.month != 0 && month >= 1 && month <= 12 && month != at.file.month)
        message = "the line is dated in " + month_name(month) + ", but this file is read only in " +
                  month_name(at.file.month) + ": it is never shown";
    else if (past_month_end(record.date_field))
        message = month_name(month) + " has no day " + std::to_string(day_of(record.date_field)) +
                  ": the line is never shown";
    else
        message = "the line matches no date on which this file is read: it is never shown";
    report(at, date_column, Severity::warning, std::move(message));
}

// A reminder's day past a month's end counts on into the next month.
void check_reminder_days(const Place& at, const EventRecord& record) {
    auto note = [&](const DateText& text, std::size_t column) {
        if (!past_month_end(text)) return;
        const int month = month_of(text);
        report(at, column, Severity::warning,
               month_name(month) + " has no day " + std::to_string(day_of(text)) +
                   ": the reminder counts it as a day of " + month_name(month % 12 + 1));
    };
    note(record.date_field, date_column);
    const bool monthly = record.date_field[0] == '0' && record.date_field[1] == '0';
    if (record.year_or_end[0] != ' ' && !monthly) note(record.year_or_end, end_column);
}

void check_dates(const Place& at, const EventRecord& record) {
    const std::string problem = date_field_problem(record);
    if (!problem.empty()) {
        report(at, date_column, Severity::error,
               "date field " + quoted(as_text(record.date_field)) +
                   " is no date (MMDD, 00DD or MM00): " + problem);
        return;
    }
    const Simulation result = simulate(at, record);
    if (result.failures[0].days || result.failures[1].days) {
        report_range_failure(at, record, result);
        return;
    }
    if (is_digit(record.flag) && !is_weekday_digit(record.flag)) return;
    if (result.shown_days == 0)
        report_never_shown(at, record);
    else if (record.kind == 'R')
        check_reminder_days(at, record);
}

bool check_kind(const Place& at, const EventRecord& record) {
    if (record.kind == 'B' || record.kind == 'S' || record.kind == 'R') return true;
    // A line of another kind whose date field names no date never matches: a
    // note to the reader, such as "* pay by card".
    if (!date_field_problem(record).empty()) return false;
    std::string message = "kind letter " + quoted(std::string(1, record.kind)) +
                          " belongs to no section (B, S or R): the line counts as shown but "
                          "is never printed";
    if (record.kind == 'b' || record.kind == 's' || record.kind == 'r')
        message += " (kind letters are upper case)";
    report(at, kind_column, Severity::error, std::move(message));
    return false;
}

int check_length(const Place& at, std::string_view line) {
    if (line.size() <= longest_event_line) return 1;
    report(at, kind_column, Severity::error,
           "the line is " + std::to_string(line.size()) +
               " bytes long and does not fit the read buffer with its line feed: the run ends "
               "with \"NIV009: " +
               std::string(error_messages[9]) + "\"");
    return 0;
}

void check_record_line(const Place& at, std::string_view line) {
    if (!check_length(at, line) || is_blank_line(line)) return;
    const EventRecord record = read_record(line);
    if (check_kind(at, record)) {
        check_flag(at, record);
        check_dates(at, record);
        check_year(at, record);
        check_width(at, record);
        check_continuation(at, record);
    } else if (date_field_problem(record).empty()) {
        simulate(at, record); // it still takes a place among the day's lines
    }
    at.file.previous = record;
}

std::size_t count_line_feeds(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

} // namespace

int month_read_in(std::string_view file_name) {
    const std::size_t slash = file_name.rfind('/');
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view extension = file_name.substr(dot + 1);
    for (int month = 1; month <= 12; ++month) {
        const std::string_view abbreviation = month_abbreviations[month];
        if (same_folded(extension, abbreviation)) return month;
    }
    return 0;
}

std::vector<Diagnostic> check_event_file(std::string_view file_name, std::string_view bytes) {
    FileCheck file;
    file.month = month_read_in(file_name);
    // The title ends at the first line feed from the second byte on.
    const std::size_t title_end = bytes.empty() ? std::string_view::npos : bytes.find('\n', 1);
    const std::string_view title = bytes.substr(0, title_end);
    check_length({1, file}, title);
    if (bytes.starts_with('\n') && title_end != std::string_view::npos)
        report({1, file}, kind_column, Severity::warning,
               "the file begins with a line feed, so the title runs on to the end of line 2 "
               "and line 2 is never read");
    std::size_t line_number = 1 + count_line_feeds(title);
    std::size_t at = title_end == std::string_view::npos ? bytes.size() : title_end + 1;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        ++line_number;
        check_record_line({line_number, file}, bytes.substr(at, end - at));
        at = end + 1;
    }
    std::stable_sort(file.found.begin(), file.found.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return std::move(file.found);
}

} // namespace nivex::tools
