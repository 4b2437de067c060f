#pragma once

#include "platform/descriptor.hpp"
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Files the companion tools write: whole, at once, with the ending signals
// held off while they take their names.
namespace nivex::platform {

// What becomes of a file that already has the name a new one is to take.
enum class Existing { keep, replace };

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

} // namespace nivex::platform
