#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace nivex {

struct RunOptionsRecord {
    std::string alt_name = "NIVEX"; // base name of the month files
    std::string dir_word;           // data directory as typed after DIR
    std::int16_t pause = 1;         // screenful pauses in the report
    std::int16_t wait = 0;          // prompt and key wait at the end
    std::int16_t once = 0;          // end silently if already run today
};

inline RunOptionsRecord RunOptions;

// Like a DOS file name, an ALT name keeps its first 8 characters.
inline constexpr std::size_t alt_name_limit = 8;

// Walks the words by their first character; CLEAR, HELP and date words act at once.
void parse_options(std::span<const char* const> words);

} // namespace nivex
