/*
 * Sorts the date text of a calendar entry into a kind, and gives month and day when it is fixed.
 * The text is cut into tokens at slashes and blanks, then tried as Easter, as a weekday, as a date
 * with a star, and last as numbers and month names. The order matters, since fixed_date calls
 * anything it cannot read unknown. Tokens are views into the caller's text and must not outlive
 * it.
 */
#include "tools/import/dates.hpp"

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "platform/ascii.hpp"
#include "tools/common/sample_years.hpp"

#include <algorithm>
#include <array>

namespace nivex::tools {

namespace {

constexpr std::array<std::string_view, 6> ordinals{"first",  "second", "third",
                                                   "fourth", "fifth",  "last"};

// Two digits at most, so a year such as "1990" is not taken for a day or month.
bool is_number(std::string_view token) {
    return !token.empty() && token.size() <= 2 && all_digits(token);
}

// 1-12 for a month name or its abbreviation of three letters or more, else 0.
int month_of(std::string_view token) {
    if (token.ends_with('.')) token.remove_suffix(1);
    // Three letters tell the English months apart; "Ju" could be June or July.
    if (token.size() < 3) return 0;
    const std::string word = lower_cased(token);
    for (int month = 1; month <= 12; ++month)
        if (lower_cased(month_name(month)).starts_with(word)) return month;
    return 0;
}

// How many letters of `word` name a weekday, in full or by its first three; 0 for none.
std::size_t weekday_name_length(std::string_view word) {
    for (int weekday = 1; weekday <= 7; ++weekday) {
        const std::string name = lower_cased(weekday_name(weekday));
        // The full name is tried before its first three letters, so "sundayfirst" gives 6 and
        // leaves "first", not "dayfirst".
        if (word.starts_with(name)) return name.size();
        if (word.starts_with(name.substr(0, 3))) return 3;
    }
    return 0;
}

bool is_offset(std::string_view rest) {
    return rest.size() > 1 && (rest[0] == '+' || rest[0] == '-') && all_digits(rest.substr(1));
}

bool is_ordinal(std::string_view word) {
    return std::find(ordinals.begin(), ordinals.end(), word) != ordinals.end();
}

// "Sun", "Sunday", "SunLast", "LastSun", "SundayFirst", "Sun+2", "Mon-1" and the like.
bool is_weekday(std::string_view token) {
    const std::string lower_word = lower_cased(token);
    // A view into `lower_word`, which has to live as long as the slices taken from it.
    const std::string_view word = lower_word;
    if (const std::size_t length = weekday_name_length(word)) {
        const std::string_view rest = word.substr(length);
        return rest.empty() || is_offset(rest) || is_ordinal(rest);
    }
    for (const std::string_view ordinal : ordinals)
        if (word.starts_with(ordinal)) {
            const std::string_view rest = word.substr(ordinal.size());
            // The whole rest must be a weekday: "lastsun" leaves "sun", 3 of 3 letters. The test
            // for an empty rest is needed because a bare "last" would otherwise pass as 0 of 0.
            return !rest.empty() && weekday_name_length(rest) == rest.size();
        }
    return false;
}

bool names_easter(std::string_view text, const std::vector<std::string>& easter_names) {
    const std::string word = lower_cased(text);
    if (word.starts_with("easter") || word.starts_with("paskha")) return true;
    return std::any_of(easter_names.begin(), easter_names.end(), [&](const std::string& name) {
        // An empty name would match every text, so it is passed over. Only the start is compared,
        // which lets an offset follow the name.
        return !name.empty() && text.size() >= name.size() &&
               same_folded(text.substr(0, name.size()), name);
    });
}

std::vector<std::string_view> tokens_of(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        // With no separator left, the end is the text's size. Separators in a row give no empty
        // tokens.
        const std::size_t end = std::min(text.find_first_of("/ \t", at), text.size());
        if (end > at) tokens.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return tokens;
}

CalendarDate checked(int month, int day) {
    // The month's range is tested first, so month_length is asked only about months 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > month_length(month, leap_sample_year))
        return {DateKind::impossible, 0, 0};
    return {DateKind::fixed, month, day};
}

// Tokens that hold numbers and month names only.
CalendarDate fixed_date(const std::vector<std::string_view>& tokens) {
    if (tokens.size() == 1) {
        if (const int month = month_of(tokens[0])) return checked(month, 1);
        if (!is_number(tokens[0])) return {DateKind::unknown, 0, 0};
        // calendar(1) shows a month number alone on the month's first day;
        // only a number that can be no month stands for a day of every month.
        const int number = number_of(tokens[0]);
        // "15" becomes a day of every month and "6" June 1; "0" goes to checked and comes back
        // impossible.
        return number > 12 ? CalendarDate{DateKind::every_month, 0, 0} : checked(number, 1);
    }
    if (tokens.size() != 2) return {DateKind::unknown, 0, 0};
    const int first_month = month_of(tokens[0]);
    const int second_month = month_of(tokens[1]);
    // A month name settles the order, so "Jan 1" and "1 Jan" give the same date. Two month names
    // match neither line and end as unknown.
    if (first_month && is_number(tokens[1])) return checked(first_month, number_of(tokens[1]));
    if (second_month && is_number(tokens[0])) return checked(second_month, number_of(tokens[0]));
    if (!is_number(tokens[0]) || !is_number(tokens[1])) return {DateKind::unknown, 0, 0};
    const int first = number_of(tokens[0]);
    const int second = number_of(tokens[1]);
    // Month first unless that cannot be.
    if (first > 12 && second <= 12) return checked(second, first);
    // "25/12" was turned round above, "05/06" is May 6, and "13/14", where neither can be a month,
    // comes back impossible.
    return checked(first, second);
}

} // namespace

CalendarDate read_calendar_date(std::string_view text,
                                const std::vector<std::string>& easter_names) {
    std::vector<std::string_view> tokens = tokens_of(text);
    if (tokens.empty()) return {DateKind::unknown, 0, 0};
    if (names_easter(tokens[0], easter_names)) return {DateKind::easter, 0, 0};
    // Comes before the star, so "* Sun" is a weekday and not a day of every month.
    if (std::any_of(tokens.begin(), tokens.end(), is_weekday)) return {DateKind::weekday, 0, 0};
    if (std::find(tokens.begin(), tokens.end(), "*") != tokens.end())
        return {DateKind::every_month, 0, 0};
    // A star joined to the last token, as in "12/25*", marks the date as moving. fixed_date would
    // find "25*" to be no number and call the date unknown.
    if (tokens.back().size() > 1 && tokens.back().ends_with('*')) return {DateKind::moving, 0, 0};
    return fixed_date(tokens);
}

} // namespace nivex::tools
