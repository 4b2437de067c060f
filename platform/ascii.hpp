#pragma once

#include <array>
#include <string>
#include <string_view>

// The byte tests of the program's texts: plain ASCII, whatever the locale.
namespace nivex {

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

// The last two decimal digits of a value 0 or above: 7 gives "07".
constexpr std::array<char, 2> two_digits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

inline std::string two_digit_text(int value) {
    const std::array<char, 2> digits = two_digits(value);
    return {digits[0], digits[1]};
}

} // namespace nivex
