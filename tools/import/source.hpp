#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// One entry with a fixed date; continuation lines are joined to its text.
struct ImportedEntry {
    int month;
    int day;
    std::string text;
};

// Why a line became no entry.
enum class Skip {
    easter,
    weekday,
    every_month,
    moving,
    impossible,
    unknown,
    no_tab,
    setting,
    no_entry,
};

inline constexpr std::size_t skip_reasons = 9;

inline constexpr std::array<std::string_view, skip_reasons> skip_texts{
    "date relative to Easter",
    "weekday-relative date",
    "every month",
    "date marked as moving (*)",
    "no such date",
    "date not understood",
    "line without a tab",
    "setting line (LANG= and the like)",
    "continuation without an entry",
};

// How deep #include lines may nest; calendar files nest two or three deep.
inline constexpr int deepest_include = 32;

struct ImportState {
    std::vector<std::string> include_dirs; // searched after the including file's own
    bool verbose = false;                  // a note for every skipped line
    std::vector<ImportedEntry> entries;    // in the order read
    std::array<int, skip_reasons> skipped{};
    std::vector<std::string> notes; // errors, and skipped lines when verbose
    int errors = 0;
    std::set<std::string> files_read; // each file once, as include guards would have it
    std::vector<std::string> easter_names;
    int include_depth = 0; // of the file being read, 0 for one named on the command line
};

// Where the calendar files of the system live.
inline constexpr std::string_view system_calendar_dir = "/usr/share/calendar";

// Reads one calendar(1) file and what it includes into `state`; 1 when it
// and its includes could be read. `included_at` is "FILE:LINE: " of the
// #include that named it, empty for a file named on the command line.
int import_calendar_file(const std::string& path, ImportState& state,
                         std::string_view included_at = {});

// The text with /* */ comments, and // comments that begin a line or follow
// a blank, taken out; line feeds inside comments stay, so lines keep their
// numbers. `unclosed_at` is the line of a comment that never ends, else 0.
std::string without_comments(std::string_view text, std::size_t& unclosed_at);

} // namespace nivex::tools
