#include "app/paths.hpp"

#include "app/options.hpp"
#include "calendar/date_context.hpp"
#include "console/errors.hpp"
#include "platform/ascii.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"

namespace nivex {

void build_data_paths() {
    const char* from_environment = platform::environment_value("NIVEX");
    if (from_environment) data_dir = upper_cased(from_environment);
    if (!RunOptions.dir_word.empty()) data_dir = RunOptions.dir_word;
    // Shown upper-cased, the environment's directory is still looked for as
    // it was spelled before any other of that name in another case.
    const bool from_it = from_environment && RunOptions.dir_word.empty();
    platform::prefer_spelling(from_it ? from_environment : "");
    if (data_dir.size() > data_dir_limit) fail_with(1, "");
    // Only a backslash counts as the separator; "", "\" or "D" stay as they are.
    if (data_dir.size() > 1 && data_dir.back() != '\\') data_dir += '\\';
    own_path = data_dir + "NIVEX.OWN";
    RunOptions.alt_name = upper_cased(RunOptions.alt_name);
    month_path =
        data_dir + RunOptions.alt_name + "." +
        std::string(month_abbreviations[static_cast<std::size_t>(DateContext.month_index)]);
}

} // namespace nivex
