#pragma once

#include "platform/files.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The companion tools' file access: whole files in, whole files out.
namespace nivex::platform {

// The most bytes a file read whole may hold: calendar and event files are
// some kilobytes, so a larger file is no such file.
inline constexpr std::size_t largest_whole_file = std::size_t{16} << 20;

// 1 with the file's bytes in `bytes`; 0 with the reason in `why`, also for a
// file of more than largest_whole_file bytes.
int read_whole_file(const std::string& path, std::string& bytes, std::string& why);

// Opens a regular file to be read in pieces with read_bytes; 0 with the
// reason in `why`, which says what the file is when it is no regular file.
int open_regular_file(const std::string& path, FileHandle& file, std::string& why);

int is_regular_file(const std::string& path); // 1 when it names one
int is_directory(const std::string& path);

// The path with links and dot components resolved, or the path itself.
std::string canonical_path(const std::string& path);

// The names in a directory, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> directory_names(const std::string& dir);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so
// the file holds either its old or its new contents; 1 when done, else 0
// with the reason in `why`.
int replace_file(const std::string& path, std::string_view bytes, std::string& why);

// The directory part of a path ("." when it has none).
std::string directory_of(const std::string& path);

} // namespace nivex::platform
