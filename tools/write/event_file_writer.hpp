#pragma once

#include "platform/descriptor.hpp"
#include "tools/check/day_counts.hpp"
#include "tools/write/imported_entry.hpp"
#include "tools/write/merge.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The one way the tools write an event file that a run reads: under the
// lock of its directory, from the file as it is then, by the file rules.
namespace nivex::tools {

// The lock by which one run at a time writes the directory `dir`; 0 with the
// reason, told of `subject`, in `problem` when it cannot be had.
int take_write_lock(const std::string& dir, const std::string& subject, platform::FileHandle& lock,
                    std::string& problem);

// What a write makes of the file it found.
struct Rewrite {
    std::string bytes;  // the file's new bytes
    bool write = false; // false: it stays as it is (or stays missing)
};

// The file as it is under the lock: its bytes (empty when it is missing),
// whether it exists, and the files a run reads together with it. 1 with the
// rewrite; 0 with the reasons in `problems`, and nothing is written.
struct FoundFile {
    std::string_view bytes;
    bool exists;
    const std::vector<EventFile>& beside;
};
using Rewriter = std::function<int(const FoundFile&, Rewrite&, std::vector<std::string>&)>;

// Writes the event file `path` as `rewriter` makes it, one writer at a time:
// under the lock of its directory the file is read afresh, with the files
// read together with it, and renamed into place whole, keeping its mode and,
// for root, its owner; behind a symbolic link the link's target is written,
// so that the link stays. Refused, with nothing written: a file another run
// holds past the wait, one that may not be replaced, and a result larger
// than a tool reads. 1 when the file is as the rewriter made it; 0 with the
// reasons in `problems`, each a message without the tool's name, told of
// `path` as given.
int rewrite_event_file(const std::string& path, const Rewriter& rewriter,
                       std::vector<std::string>& problems);

// Makes the event file `path`, missing until now, whole and at once by the
// same rules; it takes its name only while the name is free, so it needs no
// lock and leaves none behind. 1 when made; 0 with the reason in `why`.
int make_event_file(const std::string& path, std::string_view bytes, std::string& why);

// Adding lines to one event file, as nivex-import --into and nivex-add do.
struct EventFileAddition {
    std::string path;       // as the user named it
    std::string_view title; // for a file made new
    char kind;              // for the entries that name none
};

// The lock by which one run at a time writes the directory `dir`; 0 with the
// reason, told of `subject`, in `problem` when it cannot be had.
int take_write_lock(const std::string& dir, const std::string& subject, platform::FileHandle& lock,
                    std::string& problem);

// Adds the entries' lines to the file (made when missing), one writer at a
// time: under the lock of its directory, the file is read afresh, merged,
// checked and renamed into place, keeping its line ends, mode and, for root,
// owner. Refused, with nothing written: a file another run holds past the
// wait, one that may not be replaced, a result larger than a tool reads, and
// one that would give a day more lines than a run holds, counted with the
// files that a run reads together with it (read_together_with). 1 when the file
// holds the lines; 0 with the reasons in `problems`, each a message without
// the tool's name.
int add_to_event_file(const EventFileAddition& addition, const std::vector<ImportedEntry>& entries,
                      MergedFile& merged, std::vector<std::string>& problems);

} // namespace nivex::tools
