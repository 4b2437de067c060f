#pragma once

#include "platform/descriptor.hpp"

#include <string>
#include <sys/types.h>
#include <vector>

// Entries of the file system as nivex-setup sees them: what a name is, links,
// directories, removal and the stamp's time.
namespace nivex::platform {

enum class EntryKind { none, file, directory, link, other };

struct EntryStatus {
    EntryKind kind = EntryKind::none;
    uid_t owner = 0;
    unsigned mode = 0;       // the permission bits
    unsigned long links = 0; // hard links
    long long size = 0;
};

// The entry itself, a link not followed; kind none when there is none.
EntryStatus entry_status(const std::string& path);

// What a link leads to, followed to its end: kind none when it leads nowhere.
EntryStatus followed_status(const std::string& path);

// 1 with the text of the link in `target`, else 0.
int read_link(const std::string& path, std::string& target);

// Each 1 when done; else 0 with errno's reason in `why`.
int make_link(const std::string& target, const std::string& path, std::string& why);
// A link put in place of whatever has the name, at once.
int replace_with_link(const std::string& target, const std::string& path, std::string& why);
int remove_entry(const std::string& path, std::string& why);     // not a directory
int remove_directory(const std::string& path, std::string& why); // an empty one
// Within one file system only; EXDEV says so in `why` as "another file system".
int rename_entry(const std::string& from, const std::string& to, std::string& why);

// Whether a file system, or a file or directory bound from one, is mounted
// on `path`, which no rename can then replace.
int is_mount_point(const std::string& path);

// The modification time of a regular file, set to local midnight of 1
// January 2000 through an open descriptor; 1 when set.
int set_time_long_ago(const FileHandle& file);

// The creation mode that the umask leaves of 0666.
unsigned new_file_mode();

// The names in `dir`, "." and ".." left out; 0 with the reason in `why`
// when it cannot be listed.
int list_directory(const std::string& dir, std::vector<std::string>& names, std::string& why);

// The current directory, or empty when it has none.
std::string current_directory();

// An exclusive flock(2) on the directory itself, waiting at most `seconds`:
// 1 held until `lock` closes, 0 when another held it all the while, -1 with
// the reason in `why`.
int lock_directory_itself(const std::string& dir, int seconds, FileHandle& lock, std::string& why);

} // namespace nivex::platform
