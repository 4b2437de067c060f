#pragma once

#include "tests/support/process.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::testing {

// One run of a built tool in `cwd` with these arguments, no standard input
// and a pinned environment.
Outcome run_tool(const char* binary, const std::vector<std::string>& args,
                 const std::filesystem::path& cwd);

inline Outcome run_check(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    return run_tool(NIVEX_CHECK_BINARY, args, cwd);
}

inline Outcome run_import(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    return run_tool(NIVEX_IMPORT_BINARY, args, cwd);
}

// nivex-add, with the pinned environment plus `env`.
inline Outcome run_add(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                       std::vector<std::pair<std::string, std::string>> env = {}) {
    return run_program(NIVEX_ADD_BINARY,
                       {.fake_time = "", .words = args, .cwd = cwd, .env = env, .input = ""});
}

// An iCalendar calendar around `events`, with LF line ends; its first event
// begins on line 3.
inline std::string calendar(const std::string& events) {
    return "BEGIN:VCALENDAR\nVERSION:2.0\n" + events + "END:VCALENDAR\n";
}

inline std::string event(const std::string& properties) {
    return "BEGIN:VEVENT\n" + properties + "END:VEVENT\n";
}

// The title nivex-add gives a personal file that it makes.
inline constexpr std::string_view added_title = "NIVEX personal dates\r\n";

// The title nivex-import gives a file that it makes.
inline constexpr std::string_view imported_title =
    "NIVEX personal dates, imported by nivex-import\r\n";

// One import of `input`, written as `file`, --into a new file OWN: its
// messages are `err`. With `lines` empty the run fails and writes nothing;
// otherwise OWN holds the title and `lines`, in which nivex-check finds no
// error.
void expect_import_into_new(const std::string& file, const std::string& input,
                            std::vector<std::string> options, const std::string& lines,
                            const std::string& err);

// The file by which the tools let one run at a time write a directory; it
// stays once made.
inline constexpr const char* lock_file_name = ".nivex.lock";

// The bytes of every file in a directory, by name, but for the lock file.
std::vector<std::pair<std::string, std::string>>
directory_contents(const std::filesystem::path& dir);

} // namespace nivex::testing
