#include "tools/check/checks.hpp"

#include "tools/check/day_counts.hpp"

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "console/errors.hpp"
#include "events/record.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "events/walk.hpp"
#include "platform/ascii.hpp"
#include "platform/width.hpp"
#include "tools/common/controls.hpp"
#include "tools/common/sample_years.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace nivex::tools {

namespace {

// A range across the new year longer than this is more likely two days swapped.
constexpr int longest_meant_wrap = 31;

struct FileCheck {
    int month = 0; // the month the file is read in, 0 for every month
    std::vector<Diagnostic> found;
    DayCounts shown{};
    bool table_full_reported = false;
    std::optional<EventRecord> previous; // the last record line that was not blank
    char head_flag = ' ';                // the flag of the line a continuation goes on from
    bool lone_cr_reported = false;
};

struct Place {
    std::size_t line;
    FileCheck& file;
};

// `column` counts from 0, as the record's columns do; the report counts from 1.
void report(const Place& at, std::size_t column, Severity severity, std::string message) {
    at.file.found.push_back({at.line, column + 1, severity, std::move(message)});
}

std::string quoted(std::string_view text) {
    std::string result(1, '"');
    result.append(text);
    result.push_back('"');
    return result;
}

std::string as_text(const DateText& text) {
    return std::string(as_view(text));
}

std::string month_text(int month) {
    return std::string(month_name(month));
}

std::string date_name(int month, int day) {
    return month_text(month) + " " + std::to_string(day);
}

bool is_blank_line(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r'; });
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
    return month >= 1 && month <= 12 && day_of(text) > month_length(month, leap_sample_year);
}

// Why the date field has none of the forms MMDD, 00DD and MM00, or nothing.
std::string date_text_problem(const DateText& text) {
    const std::string field = as_text(text);
    const int month = month_of(text);
    const int day = day_of(text);
    if (date_form_valid(text)) return {};
    if (!all_digits(field)) return "it holds characters that are no digits";
    if (month == 0 && day == 0) return "month and day are both 00";
    if (month > 12) return "there is no month " + two_digit_text(month);
    if (day > 31) return "there is no day " + two_digit_text(day);
    return {};
}

std::string date_field_problem(const EventRecord& record) {
    return date_text_problem(record.date_field);
}

// "B1224 1990": a year typed one column late, its last digit taken for the flag.
bool year_one_column_late(const EventRecord& record) {
    const auto& year = record.year_or_end;
    return record.kind != 'R' && year[0] == ' ' && is_digit(year[1]) && is_digit(year[2]) &&
           is_digit(year[3]) && is_digit(record.flag) &&
           (record.text.empty() || record.text[0] == ' ');
}

std::string late_year_hint(const EventRecord& record) {
    const std::string year{record.year_or_end[1], record.year_or_end[2], record.year_or_end[3],
                           record.flag};
    // Columns as the user counts them, from 1.
    return "the year " + quoted(year) + " seems to stand one column late, in columns " +
           std::to_string(year_column + 2) + " to " + std::to_string(flag_column + 1) +
           ", so that its last digit is taken for the flag; it belongs in columns " +
           std::to_string(year_column + 1) + " to " + std::to_string(flag_column);
}

void check_flag(const Place& at, const EventRecord& record) {
    const char flag = record.flag;
    if (flag == ' ' || flag == 'C' || is_weekday_digit(flag)) return;
    if ((flag == '0' || flag == '8' || flag == '9') && year_one_column_late(record)) {
        report(at, year_column + 1, Severity::warning,
               "the line is never shown: " + late_year_hint(record));
        return;
    }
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
        const std::string problem =
            "a line with a year and a weekday flag prints nothing, yet it counts as shown";
        if (year_one_column_late(record))
            report(at, year_column + 1, Severity::error, problem + ": " + late_year_hint(record));
        else
            report(at, flag_column, Severity::error,
                   problem + " (put the year into the text or blank columns " +
                       std::to_string(year_column + 1) + " and " + std::to_string(year_column + 2) +
                       ")");
        return;
    }
    const std::size_t digits = std::min(year.find_first_not_of(' '), year.size());
    if (form == LineForm::dated && !all_digits(std::string_view(year).substr(digits)))
        report(at, year_column, Severity::warning,
               "year " + quoted(year) + " is no number; it is printed as it stands");
}

void check_width(const Place& at, const EventRecord& record) {
    const std::size_t indent = text_indent(record);
    if (indent == prints_nothing) return;
    const std::string_view text = shown_text(record);
    const std::size_t past = platform::first_byte_past(text, indent, screen_width);
    if (past == std::string_view::npos) return;
    report(at, text_column + past, Severity::warning,
           "the line is printed " + std::to_string(platform::column_after(text, indent)) +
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
               "continues a line shown only on " + std::string(weekday_name(file.head_flag - '0')) +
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
    ShownOnDate& shown =
        file.shown[year_index][static_cast<std::size_t>(month)][static_cast<std::size_t>(day)];
    if (count_line(shown, record) <= match_table_size || file.table_full_reported) return;
    file.table_full_reported = true;
    report(at, kind_column, Severity::error,
           "this is line 101 to be shown on " + date_name(month, day) +
               ": the run ends with \"NIV003: " + std::string(error_messages[3]) + "\"");
}

// Puts the line to every date on which a run reads this file, as the scan does.
Simulation simulate(const Place& at, const EventRecord& record) {
    Simulation result;
    for_each_date_shown(
        record, at.file.month,
        [&](std::size_t y, int month, int day) {
            ++result.shown_days;
            count_shown(at, record, y, month, day);
        },
        [&result](std::size_t y, int month, int day, const DateText& bad) {
            Failure& failure = result.failures[y];
            if (failure.days++ == 0) failure = {1, month, day, bad};
        });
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
    report(at, start_at_fault ? date_column : year_column, Severity::error,
           "the reminder's range ends the run with \"NIV006: " + std::string(error_messages[6]) +
               " " + as_text(first.bad_text) + "\" " + when);
}

void report_never_shown(const Place& at, const EventRecord& record) {
    const int month = month_of(record.date_field);
    std::string message;
    if (at.file.month != 0 && month >= 1 && month <= 12 && month != at.file.month)
        message = "the line is dated in " + month_text(month) + ", but this file is read only in " +
                  month_text(at.file.month) + ": it is never shown";
    else if (past_month_end(record.date_field))
        message = month_text(month) + " has no day " + std::to_string(day_of(record.date_field)) +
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
               month_text(month) + " has no day " + std::to_string(day_of(text)) +
                   ": the reminder counts it as a day of " + month_text(month % 12 + 1));
    };
    note(record.date_field, date_column);
    const bool monthly = record.date_field[0] == '0' && record.date_field[1] == '0';
    if (record.year_or_end[0] != ' ' && !monthly) note(record.year_or_end, year_column);
}

// Only a leap year has the day; the run refuses "nivex 0229" in other years.
void check_leap_day(const Place& at, const EventRecord& record) {
    if (record.date_field != DateText{'0', '2', '2', '9'}) return;
    std::string other_years = "the line is not shown in other years";
    if (record.kind == 'R')
        other_years = record.year_or_end[0] == ' '
                          ? "in other years the reminder shows on March 1 instead"
                          : "in other years its range begins on March 1 instead";
    report(at, date_column, Severity::warning,
           "February 29 comes only in leap years: " + other_years +
               ", and \"nivex 0229\" is refused there");
}

// A fixed range whose last day comes before its first runs across the new year.
void check_range_order(const Place& at, const EventRecord& record) {
    if (record.year_or_end[0] == ' ' || month_of(record.date_field) == 0) return;
    const int first = day_number(as_view(record.date_field), common_sample_year);
    const int last = day_number(as_view(record.year_or_end), common_sample_year);
    if (first == 0 || last == 0 || last >= first) return;
    const int days = day_number("1231", common_sample_year) - first + 1 + last;
    if (days <= longest_meant_wrap) return;
    report(at, year_column, Severity::warning,
           "the last day comes before the first, so the range runs across the new year: it "
           "shows from " +
               date_name(month_of(record.date_field), day_of(record.date_field)) + " to " +
               date_name(month_of(record.year_or_end), day_of(record.year_or_end)) +
               " of the next year, " + std::to_string(days) + " days");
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
    if (result.shown_days == 0) {
        report_never_shown(at, record);
        return;
    }
    check_leap_day(at, record);
    if (record.kind != 'R') return;
    check_reminder_days(at, record);
    check_range_order(at, record);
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

std::string too_long_message(std::size_t length) {
    return "the line is " + std::to_string(length) +
           " bytes long and does not fit the read buffer with its line feed: the run ends with "
           "\"NIV009: " +
           std::string(error_messages[9]) + "\"";
}

int check_length(const Place& at, std::string_view line) {
    if (line.size() <= longest_event_line) return 1;
    report(at, kind_column, Severity::error, too_long_message(line.size()));
    return 0;
}

// The run ends a line at a line feed only, so a CR without one does not end
// the line: it and whatever follows up to the next line feed are one line.
void check_lone_cr(const Place& at, std::string_view line) {
    const std::size_t cr = line.find('\r');
    if (at.file.lone_cr_reported || cr == std::string_view::npos || cr + 1 >= line.size()) return;
    at.file.lone_cr_reported = true;
    report(at, cr, Severity::error,
           "a carriage return without a line feed ends a line here, but the run knows only the "
           "line feed as a line end: it reads on to the next line feed as one line (save the "
           "file with LF or CR LF line ends)");
}

// "R1224 Buy presents": the text typed after one blank, so that it begins in
// the year or range columns; 0 when it begins nowhere there (column 0 is the
// kind letter).
std::size_t early_text_column(const EventRecord& record) {
    const auto& field = record.year_or_end;
    if (field[0] != ' ') return 0;
    const std::size_t first = as_view(field).find_first_not_of(' ');
    if (first == std::string_view::npos || is_digit(field[first])) return 0;
    return year_column + first;
}

std::string what_is_shown(const EventRecord& record) {
    switch (line_form(record)) {
    case LineForm::none:
        return "the line prints nothing";
    case LineForm::dated:
        return "it is printed as a year, after \"In\"";
    default:
        break;
    }
    const std::string_view text = shown_text(record);
    return text.empty() ? "nothing of it is shown" : "only " + quoted(text) + " is shown";
}

std::string text_belongs() {
    return "; the text belongs from column " + std::to_string(text_column + 1) +
           " (counted from 1)";
}

// "R1225      Call grandma": blanks before the text, which is shown after
// them; a continuation's may be meant, and other slips are told apart.
void check_late_text(const Place& at, const EventRecord& record) {
    const std::string_view text = shown_text(record);
    const std::string_view field = as_view(record.year_or_end);
    const bool fields_in_place = (record.flag == ' ' || is_weekday_digit(record.flag)) &&
                                 (all_digits(field) || field == "    ");
    if (!fields_in_place || !text.starts_with(' ')) return;
    const std::size_t late = text.find_first_not_of(' ');
    if (late == std::string_view::npos) return;
    report(at, text_column + late, Severity::warning,
           "the text begins in column " + std::to_string(text_column + late + 1) + ", " +
               std::to_string(late) + (late == 1 ? " column" : " columns") +
               " late: it is shown after " + (late == 1 ? "a blank" : "blanks") + text_belongs());
}

// 1 when the text begins early, which is then the line's one column fault.
int check_text_column(const Place& at, const EventRecord& record) {
    const std::size_t column = early_text_column(record);
    if (column == 0) {
        check_late_text(at, record);
        return 0;
    }
    const LineForm form = line_form(record);
    report(at, column, form == LineForm::none ? Severity::error : Severity::warning,
           "the text seems to begin in column " + std::to_string(column + 1) + ", " +
               std::to_string(text_column - column) +
               " columns early, among the year or range columns " +
               std::to_string(year_column + 1) + " to " + std::to_string(flag_column) + ": " +
               what_is_shown(record) + text_belongs());
    return 1;
}

// An editor may show a tab as several columns, the run never does.
void check_tab_in_fields(const Place& at, std::string_view line) {
    const std::size_t tab = line.substr(0, text_column).find('\t');
    if (tab == std::string_view::npos) return;
    report(at, tab, Severity::warning,
           "a tab in column " + std::to_string(tab + 1) +
               ": the fields are counted in characters, and a tab is one character, however "
               "wide an editor shows it");
}

// The tab is shown as blanks and the carriage return has its own check.
void check_controls(const Place& at, std::string_view line) {
    for (std::size_t i = find_control(line); i != std::string_view::npos;) {
        const Control control = control_at(line, i);
        if (line[i] != '\t' && line[i] != '\r')
            report(at, i, Severity::warning,
                   control.bidirectional
                       ? "bidirectional control " + code_point_name(control.code) +
                             ": the terminal may show the text after it in another order"
                       : "control character " + code_point_name(control.code) +
                             ": the terminal may act on it rather than show it");
        i = find_control(line, i + control.bytes);
    }
}

void check_record_line(const Place& at, std::string_view line) {
    check_lone_cr(at, line);
    if (!check_length(at, line) || is_blank_line(line)) return;
    check_tab_in_fields(at, line);
    check_controls(at, line);
    const EventRecord record = read_record(line);
    if (check_kind(at, record)) {
        const bool early = check_text_column(at, record);
        if (!early) check_flag(at, record);
        check_dates(at, record);
        if (!early) check_year(at, record);
        check_width(at, record);
        check_continuation(at, record);
    } else if (date_field_problem(record).empty()) {
        simulate(at, record); // it still takes a place among the day's lines
    }
    at.file.previous = record;
    at.file.previous->text = {}; // it lies in the read buffer
}

void report_title_line_feed(const Place& at) {
    report(at, kind_column, Severity::warning,
           "the file begins with a line feed, so the title runs on to the end of line 2 and "
           "line 2 is never read");
}

struct LineWalk {
    FileCheck file;
    const ReportDiagnostic& sink;
    std::size_t line = 1; // the number of the line that begins next
    bool at_title = true;
    // A title too long for the read buffer that begins with a line feed:
    // followed to its end, it runs on over line 2.
    bool long_title_feed = false;
};

// Hands on the line's reports, by column.
void flush(LineWalk& walk) {
    std::vector<Diagnostic>& found = walk.file.found;
    std::stable_sort(found.begin(), found.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.column < b.column; });
    for (const Diagnostic& d : found) walk.sink(d);
    found.clear();
}

void finish_line(LineWalk& walk, std::size_t line_feeds_inside) {
    walk.line += 1 + line_feeds_inside;
    walk.at_title = false;
    flush(walk);
}

// `ended`: a line feed follows the line; only the last one of a file may lack it.
void check_line(LineWalk& walk, std::string_view line, bool ended) {
    const Place at{walk.line, walk.file};
    if (!walk.at_title) {
        check_record_line(at, line);
        finish_line(walk, 0);
        return;
    }
    check_lone_cr(at, line);
    check_length(at, line);
    if (ended && line.starts_with('\n')) report_title_line_feed(at);
    finish_line(walk, line.starts_with('\n') ? 1 : 0);
}

// A line too long for the read buffer, followed to its end without being held.
void begin_long_line(LineWalk& walk, std::string_view start) {
    walk.long_title_feed = walk.at_title && start.starts_with('\n');
    // The byte after the buffer's last is not known yet.
    check_lone_cr({walk.line, walk.file}, start.substr(0, start.size() - 1));
}

void end_long_line(LineWalk& walk, std::size_t length, bool ended) {
    const bool title_feed = walk.long_title_feed;
    walk.long_title_feed = false;
    const Place at{walk.line, walk.file};
    report(at, kind_column, Severity::error, too_long_message(length));
    if (title_feed && ended) report_title_line_feed(at);
    finish_line(walk, title_feed ? 1 : 0);
}

void check_piece(LineWalk& walk, const WalkPiece& piece) {
    switch (piece.kind) {
    case Piece::title:
        check_line(walk, piece.bytes, piece.ended);
        break;
    case Piece::lines:
        for_each_line(piece.bytes, [&walk](std::string_view line, bool ended) {
            check_line(walk, line, ended);
        });
        break;
    case Piece::long_start:
        begin_long_line(walk, piece.bytes);
        break;
    case Piece::long_end:
        end_long_line(walk, piece.length, piece.ended);
        break;
    }
}

} // namespace

namespace {

// Lines are taken from the buffer as the run takes them.
FileCheck checked_file(std::string_view file_name, const ReadBytes& read,
                       const ReportDiagnostic& report) {
    LineWalk walk{{}, report, 1, true, false};
    walk.file.month = month_read_in(file_name);
    const auto buffer = std::make_unique<char[]>(event_buffer_size);
    walk_event_file({buffer.get(), event_buffer_size}, read,
                    [&walk](const WalkPiece& piece) { check_piece(walk, piece); });
    return std::move(walk.file);
}

ReadBytes reader_of(std::string_view& bytes) {
    return [&bytes](std::span<char> into) { return read_held(bytes, into); };
}

} // namespace

std::string date_field_fault(std::string_view field) {
    if (field.size() != 4) return "a date field has four characters, MMDD";
    const DateText text{field[0], field[1], field[2], field[3]};
    std::string problem = date_text_problem(text);
    if (!problem.empty()) return "it is no date (MMDD, 00DD or MM00): " + problem;
    if (past_month_end(text))
        return month_text(month_of(text)) + " has no day " + std::to_string(day_of(text));
    return {};
}

void check_event_file(std::string_view file_name, const ReadBytes& read,
                      const ReportDiagnostic& report) {
    checked_file(file_name, read, report);
}

std::vector<Diagnostic> check_event_bytes(std::string_view file_name, std::string_view bytes) {
    std::vector<Diagnostic> found;
    check_event_file(file_name, reader_of(bytes),
                     [&found](const Diagnostic& d) { found.push_back(d); });
    return found;
}

} // namespace nivex::tools
