#include "app/options.hpp"

#include "calendar/date_context.hpp"
#include "console/help.hpp"
#include "console/screen.hpp"
#include "platform/ascii.hpp"

#include <string_view>

namespace nivex {

namespace {

char folded_first(std::string_view word) {
    return word.empty() ? '\0' : upper(word[0]);
}

} // namespace

void parse_options(std::span<const char* const> words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // ALT and DIR take the next word whatever it is; as the last word, an empty one.
        auto next_word = [&]() -> std::string_view {
            return i + 1 < words.size() ? std::string_view(words[++i]) : std::string_view{};
        };
        const char first = folded_first(word);
        switch (first) {
        case 'A':
            RunOptions.alt_name = next_word().substr(0, alt_name_limit);
            break;
        case 'C':
            clear_screen();
            break;
        case 'D':
            RunOptions.dir_word = next_word();
            break;
        case 'H':
        case '?':
            show_help();
            // show_help ends the run: no break is missing, none could be reached.
            [[fallthrough]];
        case 'N':
            RunOptions.pause = 0;
            break;
        case 'O':
            RunOptions.once = 1;
            break;
        case 'W':
            RunOptions.wait = 1;
            break;
        default:
            if (is_digit(first)) apply_date_option(word);
            break;
        }
    }
}

} // namespace nivex
