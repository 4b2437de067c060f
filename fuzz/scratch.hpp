#pragma once

#include <string>
#include <string_view>

// Where the fuzz targets that read files put each input's files.
namespace nivex::fuzz {

// A fresh directory named NAME-XXXXXX in /dev/shm (else /tmp), removed with
// everything in it when the fuzzer exits.
std::string make_scratch_directory(std::string_view name);

// Makes BYTES the whole of the file at PATH.
void write_input_file(const std::string& path, std::string_view bytes);

} // namespace nivex::fuzz
