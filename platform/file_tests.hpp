#pragma once

#include <string>
#include <string_view>

// What a path names, as the companion tools ask it.
namespace nivex::platform {

int is_regular_file(const std::string& path); // 1 when it names one
int names_a_file(const std::string& path);    // of any kind
int is_directory(const std::string& path);

// Makes the directory `path` and those above it that are missing, each with
// mode 0777 less the umask, as mkdir -p does; 1 when `path` is a directory
// then, else 0 with the reason in `why`, which names the path that failed.
int make_directories(const std::string& path, std::string& why);

// The path with links and dot components resolved, or the path itself.
std::string canonical_path(const std::string& path);

// Why an existing file may not be replaced by a new copy renamed over it,
// or empty when it may: a read-only file stays as it is, and a file with
// several hard links would lose them.
std::string why_not_replaceable(const std::string& path);

// opened_entry (files.hpp), with the reason in `why` when the name cannot be
// looked up.
int opened_entry(const std::string& dir, std::string_view name, std::string& found,
                 std::string& why);

// The directory part of a path ("." when it has none).
std::string directory_of(const std::string& path);

} // namespace nivex::platform
