#pragma once

#include "platform/clock.hpp"
#include "platform/descriptor.hpp"

#include <cstddef>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

// Files named by the program's own composed paths. Those paths are written in
// DOS form (backslashes, upper-cased names, an optional drive letter); this
// layer finds the file they mean on the host file system.
namespace nivex::platform {

// Backslash and slash both separate; a leading "C:" is the root; each
// component is taken as written if it exists, else the first entry of its
// directory (in byte order) that equals it with a-z folded.
// A path that begins with `directory` upper-cased is looked for first in
// `directory` exactly as spelled here, then by that rule; "" forgets it.
std::string host_path(std::string_view dos_path);
void prefer_spelling(std::string_view directory);

// The entry of the directory `dir` ("" for the current one) that the program
// opens for `name`, the one rule for every tool: the name as written when an
// entry of that name exists (looked up by name, which works in a directory
// that may be searched but not listed); else the first entry in byte order
// that equals it with a-z folded, from the directory's listing, so that in a
// directory that cannot be listed there is none. 1 with the entry's name in
// `found`; 0 when there is none; -1 when the name cannot be looked up (errno
// says why: a directory that may not be searched, say).
int opened_entry(const std::string& dir, std::string_view name, std::string& found);

// Of a directory's listing, in whatever order the file system gives it, the
// first name in byte order that equals `name` with a-z folded; empty when none.
std::string first_folded(std::span<const std::string> listing, std::string_view name);

bool file_exists(std::string_view dos_path);

// Not open when the path cannot be opened or is no regular file (a directory, say).
FileHandle open_read_only(std::string_view dos_path);

// The same for a file whose stamp the program may change: only a regular file
// of the running user, and never one reached through a link of that name.
FileHandle open_own_file(std::string_view dos_path);

// Fills `into` as far as the file allows; fewer bytes only at its end. A read
// error counts as the end.
std::size_t read_bytes(const FileHandle& file, std::span<char> into);

// A file's modification time as local calendar fields.
struct LocalTime {
    Year year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

int read_modification_time(const FileHandle& file, LocalTime& time); // 1 when read
void write_modification_time(const FileHandle& file, const LocalTime& time);
// The time as std::tm gives it, whether summer time is in force left to the zone.
std::tm calendar_fields(const LocalTime& time);

} // namespace nivex::platform
