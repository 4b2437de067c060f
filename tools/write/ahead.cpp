#include "tools/write/ahead.hpp"

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "platform/ascii.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/sample_years.hpp"
#include "tools/write/month_files.hpp"

namespace nivex::tools {

namespace {

struct MonthDay {
    int month;
    int day;
};

MonthDay days_before(MonthDay date, int days, int year) {
    for (int i = 0; i < days; ++i) {
        if (--date.day > 0) continue;
        date.month = date.month == 1 ? 12 : date.month - 1;
        date.day = month_length(date.month, year);
    }
    return date;
}

int days_ahead(std::string_view text, int& days) {
    if (text.empty() || text.size() > 2 || !all_digits(text)) return 0;
    days = number_of(text);
    return days >= 1 && days <= most_days_ahead;
}

} // namespace

int take_days_ahead(std::string_view tool, std::string_view value, int& days) {
    if (days_ahead(value, days)) return -1;
    return usage_error(tool, std::string("--ahead takes a number of days from 1 to ")
                                 .append(std::to_string(most_days_ahead))
                                 .append(", not '")
                                 .append(value)
                                 .append("'"));
}

ImportedEntry soon_reminder(const ImportedEntry& entry, bool birthday, int days) {
    // February 29 is counted back from in a leap year, any other day in a
    // common one, so that the day before March 1 is February 28.
    const int year = entry.month == 2 && entry.day == 29 ? leap_sample_year : common_sample_year;
    const MonthDay first = days_before({entry.month, entry.day}, days, year);
    const MonthDay last = days_before({entry.month, entry.day}, 1, year);
    const std::string text = entry.year_in_text ? split_trailing_year(entry.text).text : entry.text;
    ImportedEntry soon{first.month, first.day,
                       "Soon: " + text + (birthday ? "'s birthday" : "") + " on " +
                           std::to_string(entry.day) + " " + std::string(month_name(entry.month))};
    soon.kind = 'R';
    soon.year_in_text = false;
    soon.end_month = last.month;
    soon.end_day = last.day;
    return soon;
}

std::vector<ImportedEntry> soon_reminders(const std::vector<ImportedEntry>& entries, char kind,
                                          int days) {
    std::vector<ImportedEntry> soon;
    for (const ImportedEntry& entry : entries) {
        const bool birthday = (entry.kind ? entry.kind : kind) == 'B';
        if (entry.month == 0 || entry.end_day || (!birthday && !entry.anniversary)) continue;
        soon.push_back(soon_reminder(entry, birthday, days));
    }
    return soon;
}

} // namespace nivex::tools
