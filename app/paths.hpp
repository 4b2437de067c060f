#pragma once

#include <string>

namespace nivex {

// Paths in DOS form, as the error reports show them; the file layer finds
// what they name on the host.
inline std::string data_dir;   // empty for the current directory, else ends in "\"
inline std::string own_path;   // data_dir + "NIVEX.OWN"
inline std::string month_path; // data_dir + ALT name + "." + month abbreviation

inline constexpr std::size_t data_dir_limit = 31;

// Composes the three paths; a directory over 31 characters is error 1.
void build_data_paths();

} // namespace nivex
