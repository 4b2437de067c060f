/*
 * Writes the banner and a greeting for the given time and the reported date, then adds their rows
 * to line_count, from which print_report goes on counting its first page.
 */
#include "app/greeting.hpp"

#include "calendar/date_context.hpp"
#include "console/errors.hpp"
#include "console/output.hpp"
#include "events/report.hpp"
#include "platform/width.hpp"

#include <array>
#include <cstdio>

namespace nivex {

void print_greeting(std::int16_t hour, std::int16_t minute) {
    const char* greeting_word = "morning";
    const char* am_pm_word = "am";
    if (hour > 11) greeting_word = hour > 16 ? "evening" : "afternoon";
    if (hour > 11) am_pm_word = "pm";
    const int shown_hour = hour > 12 ? hour - 12 : hour;
    std::array<char, 128> greeting;
    // DateContext must be loaded by now: an unset weekday_digit would index far outside
    // weekday_names, while '5' - '0' picks entry 5, Thursday.
    std::snprintf(greeting.data(), greeting.size(), "Good %s!  It's %d:%02d%s on %s  %s %d, %s",
                  greeting_word, shown_hour, minute, am_pm_word,
                  weekday_names[static_cast<std::size_t>(DateContext.weekday_digit - '0')].data(),
                  month_names[static_cast<std::size_t>(DateContext.month_index)].data(),
                  DateContext.day, DateContext.year_text.data());
    write_text(banner);
    write_formatted("\r\n\n%s\r\n", greeting.data());
    // On a narrow terminal the banner and the greeting wrap, and the rows they
    // wrap onto are rows of the first page.
    const Page page = output_page();
    // A 60-column greeting on a 40-column terminal adds (60 - 1) / 40 = 1 row; the fixed page,
    // with columns 0, adds none.
    line_count = static_cast<std::int16_t>(
        line_count + 4 + extra_rows(platform::column_after(banner, 0), page) +
        extra_rows(platform::column_after(greeting.data(), 0), page));
}

} // namespace nivex
