#pragma once

#include "platform/files.hpp"
#include <cstddef>
#include <string>

// Whole files read by the companion tools.
namespace nivex::platform {

// The most bytes a file read whole may hold: calendar and event files are
// some kilobytes, so a larger file is no such file.
inline constexpr std::size_t largest_whole_file = std::size_t{16} << 20;

// 1 with the file's bytes in `bytes`; 0 with the reason in `why`, also for a
// file of more than largest_whole_file bytes.
int read_whole_file(const std::string& path, std::string& bytes, std::string& why);

// The same for standard input, read to its end.
int read_standard_input(std::string& bytes, std::string& why);

// Opens a regular file to be read in pieces with read_bytes; 0 with the
// reason in `why`, which says what the file is when it is no regular file.
int open_regular_file(const std::string& path, FileHandle& file, std::string& why);

} // namespace nivex::platform
