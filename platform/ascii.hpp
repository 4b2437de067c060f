#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// The byte tests of the program's texts: plain ASCII, whatever the locale.
namespace nivex {

// The byte at `at` as a number 0-255, as UTF-8 reads it.
constexpr unsigned byte_at(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// a-z to A-Z, every other byte as it is.
constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Equal once a-z are folded to A-Z.
constexpr bool same_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

inline std::string upper_cased(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upper(c);
    return result;
}

inline std::string lower_cased(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = lower(c);
    return result;
}

constexpr bool all_digits(std::string_view text) {
    for (const char c : text)
        if (!is_digit(c)) return false;
    return true;
}

// The value of a run of decimal digits, "0415" giving 415; the caller checks
// that they are digits and few enough for an int.
constexpr int number_of(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = 10 * value + (c - '0');
    return value;
}

// The white space the readers skip around a value.
inline constexpr std::string_view white_space = " \t\r\v\f";

constexpr std::string_view without_leading(std::string_view text, std::string_view bytes) {
    return text.substr(std::min(text.find_first_not_of(bytes), text.size()));
}

constexpr std::string_view without_trailing(std::string_view text, std::string_view bytes) {
    // npos + 1 is 0: a text of those bytes alone comes back empty.
    return text.substr(0, text.find_last_not_of(bytes) + 1);
}

constexpr std::string_view trimmed(std::string_view text, std::string_view bytes = white_space) {
    return without_trailing(without_leading(text, bytes), bytes);
}

// The last two decimal digits of a value 0 or above, written at `at`: 7 gives "07".
constexpr void put_two_digits(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

inline std::string two_digit_text(int value) {
    std::string text(2, '0');
    put_two_digits(text.data(), value);
    return text;
}

} // namespace nivex
