#pragma once

#include <string>
#include <string_view>
#include <vector>

// The companion tools' file access: whole files in, whole files out.
namespace nivex::platform {

// 1 with the file's bytes in `bytes`; 0 with the reason in `why`.
int read_whole_file(const std::string& path, std::string& bytes, std::string& why);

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
