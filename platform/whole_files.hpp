#pragma once

#include "platform/files.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The companion tools' file access: whole files in, whole files out.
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

int is_regular_file(const std::string& path); // 1 when it names one
int names_a_file(const std::string& path);    // of any kind
int is_directory(const std::string& path);

// Makes the directory `path` and those above it that are missing, each with
// mode 0777 less the umask, as mkdir -p does; 1 when `path` is a directory
// then, else 0 with the reason in `why`, which names the path that failed.
int make_directories(const std::string& path, std::string& why);

// The path with links and dot components resolved, or the path itself.
std::string canonical_path(const std::string& path);

// What becomes of a file that already has the name a new one is to take.
enum class Existing { keep, replace };

// How long a run waits for another one to finish writing.
inline constexpr int lock_wait_seconds = 5;

// The lock that lets one run at a time write the event files of a
// directory: flock(2) on ".nivex.lock" in `dir`, made readable by all
// (mode 0644) when missing, taken through a descriptor to read when it may
// not be written, and never opened through a symbolic link. 1 with the lock
// held until `lock` closes; 0 when another run held it all the wait; -1 with
// the reason in `why`, which names the lock's owner when it cannot be opened.
int lock_directory(const std::string& dir, FileHandle& lock, std::string& why);

// Why an existing file may not be replaced by a new copy renamed over it,
// or empty when it may: a read-only file stays as it is, and a file with
// several hard links would lose them.
std::string why_not_replaceable(const std::string& path);

// A file written in full before it takes its name, so that no one ever sees
// it half written and a signal leaves nothing behind: until then it has no
// name at all where the file system allows (O_TMPFILE); elsewhere, and for
// the moment before it replaces a file, it has the temporary name
// temporary_name_of(path) beside its own, and the signals that end a process
// are held off until it is named or removed. A temporary name left by a run
// that was killed is removed by the next one, which holds the directory's
// lock as that run did.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    std::string path;
    Existing existing = Existing::keep;
    FileHandle file;
    std::string temporary; // the temporary name, when it has one
    bool holds_signals = false;
};

// ".NAME.nivex-new" in the directory of `path`, NAME being its last part.
std::string temporary_name_of(const std::string& path);

// Writes `bytes` to a file that is to become `path`; 1 when done, else 0
// with the reason in `why`, and nothing is left behind.
int prepare_file(const std::string& path, std::string_view bytes, Existing existing,
                 PendingFile& pending, std::string& why);

// Gives every prepared file its name, with the signals that end a process
// held off meanwhile. A file to keep is never replaced, even one that
// appeared after it was looked for; a replaced file's mode carries over,
// and, for root, its owner and group. 1 when all are named; else 0 with the
// reason in `why` and the file's index in `failed`, and the files this call
// created are removed again.
int name_files(std::span<PendingFile> files, std::string& why, std::size_t& failed);

// prepare_file and name_files for one file.
int write_file_at_once(const std::string& path, std::string_view bytes, Existing existing,
                       std::string& why);

// opened_entry (files.hpp), with the reason in `why` when the name cannot be
// looked up.
int opened_entry(const std::string& dir, std::string_view name, std::string& found,
                 std::string& why);

// The directory part of a path ("." when it has none).
std::string directory_of(const std::string& path);

} // namespace nivex::platform
