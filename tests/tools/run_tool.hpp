#pragma once

#include "tests/support/process.hpp"

#include <filesystem>
#include <string>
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

// The file by which the tools let one run at a time write a directory; it
// stays once made.
inline constexpr const char* lock_file_name = ".nivex.lock";

// The bytes of every file in a directory, by name, but for the lock file.
std::vector<std::pair<std::string, std::string>>
directory_contents(const std::filesystem::path& dir);

} // namespace nivex::testing
