#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Files named by the program's own composed paths. Those paths are written in
// DOS form (backslashes, upper-cased names, an optional drive letter); this
// layer finds the file they mean on the host file system.
namespace nivex::platform {

// An open read-only descriptor, closed when it goes out of scope.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// Backslash and slash both separate; a leading "C:" is the root; each
// component is taken as written if it exists, else the first entry of its
// directory (in byte order) that equals it with a-z folded.
std::string host_path(std::string_view dos_path);

bool file_exists(std::string_view dos_path);

// Not open when the path cannot be opened or is no regular file (a directory, say).
FileHandle open_read_only(std::string_view dos_path);

// Fills `into` as far as the file allows; fewer bytes only at its end. A read
// error counts as the end.
std::size_t read_bytes(const FileHandle& file, std::span<char> into);

// A file's modification time as local calendar fields.
struct LocalTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

int read_modification_time(const FileHandle& file, LocalTime& time); // 1 when read
void write_modification_time(const FileHandle& file, const LocalTime& time);

} // namespace nivex::platform
