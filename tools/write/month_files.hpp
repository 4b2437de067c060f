#pragma once

#include "tools/write/imported_entry.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// An entry's text without a trailing ", 1959" or ", 1757?", and that year.
struct YearAndText {
    std::string year; // four digits, or empty
    std::string text;
};

YearAndText split_trailing_year(std::string_view text);

// The text cut at blanks into pieces of at most `first_width` screen columns
// for the first and `rest_width` for the others; a word too long for a line
// is cut between two characters.
std::vector<std::string> wrap_text(std::string_view text, std::size_t first_width,
                                   std::size_t rest_width);

// An entry's text takes at most this many continuation lines; a longer one
// is cut short and its last line ends in "...".
inline constexpr std::size_t most_continuation_lines = 5;
inline constexpr std::string_view shortened_mark = "...";

// The lines of one entry: the first with its year, if any, the rest
// continuation lines, each printed within the 80-column screen.
std::vector<std::string> entry_lines(char kind, const ImportedEntry& entry);

// Whether entry_lines cuts the entry's text short.
bool entry_shortened(char kind, const ImportedEntry& entry);

// A whole month file: a title and then the month's entries in date order,
// each line ending in CR LF. `entries` may hold other months' entries too.
std::string month_file_text(int month, char kind, const std::vector<ImportedEntry>& entries);

} // namespace nivex::tools
