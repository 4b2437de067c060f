#pragma once

#include "platform/descriptor.hpp"
#include <string>

// The lock by which one run at a time writes a directory's event files.
namespace nivex::platform {

// How long a run waits for another one to finish writing.
inline constexpr int lock_wait_seconds = 5;

// The lock that lets one run at a time write the event files of a
// directory: flock(2) on ".nivex.lock" in `dir`, made readable by all
// (mode 0644) when missing, taken through a descriptor to read when it may
// not be written, and never opened through a symbolic link. 1 with the lock
// held until `lock` closes; 0 when another run held it all the wait; -1 with
// the reason in `why`, which names the lock's owner when it cannot be opened.
int lock_directory(const std::string& dir, FileHandle& lock, std::string& why);

} // namespace nivex::platform
