/*
 * Wraps the system calls that examine, link, rename, remove, list and lock directory entries,
 * turning their results into plain values. Calls that change an entry pass through one helper,
 * which makes 1 of success and 0 with a reason of failure. The two status calls share their
 * conversion and differ only in whether a link is followed. Nothing is remembered between calls; a
 * held lock lives in the caller's handle.
 */
#include "platform/file_system.hpp"

#include "platform/file_tests.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivex::platform {

namespace {

EntryKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISDIR(mode)) return EntryKind::directory;
    // Seen only for results of lstat, since stat has already followed the link.
    if (S_ISLNK(mode)) return EntryKind::link;
    return EntryKind::other;
}

EntryStatus status_from(int result, const struct stat& info) {
    // After a failed call `info` was never filled, so it must not be read; a lookup refused for
    // permission also yields kind none.
    if (result != 0) return {};
    return {.kind = kind_of(info.st_mode),
            .owner = info.st_uid,
            .mode = static_cast<unsigned>(info.st_mode & 07777),
            .links = static_cast<unsigned long>(info.st_nlink),
            .size = static_cast<long long>(info.st_size)};
}

int done(int result, std::string& why) {
    if (result == 0) return 1;
    // errno is still that of the system call, which ran as this function's argument; no other call
    // may come between.
    why = errno == EXDEV ? "another file system" : std::strerror(errno);
    return 0;
}

} // namespace

EntryStatus entry_status(const std::string& path) {
    struct stat info;
    const int result = ::lstat(path.c_str(), &info);
    return status_from(result, info);
}

EntryStatus followed_status(const std::string& path) {
    struct stat info;
    const int result = ::stat(path.c_str(), &info);
    return status_from(result, info);
}

int read_link(const std::string& path, std::string& target) {
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    // readlink cuts a long text without saying so, so a completely filled buffer counts as
    // failure.
    if (length < 0 || static_cast<std::size_t>(length) == sizeof text) return 0;
    target.assign(text, static_cast<std::size_t>(length));
    return 1;
}

int make_link(const std::string& target, const std::string& path, std::string& why) {
    return done(::symlink(target.c_str(), path.c_str()), why);
}

int replace_with_link(const std::string& target, const std::string& path, std::string& why) {
    // The link is made under a name of its own, then renamed over the old
    // entry, so that the name always leads somewhere.
    const std::string temporary = path + ".nivex-link";
    ::unlink(temporary.c_str());
    // symlink refuses an existing name, hence the removal of any leftover temporary first.
    if (!make_link(target, temporary, why)) return 0;
    if (done(::rename(temporary.c_str(), path.c_str()), why)) return 1;
    ::unlink(temporary.c_str());
    // The reason was stored before the clean-up, whose own errno therefore cannot replace it.
    return 0;
}

int remove_entry(const std::string& path, std::string& why) {
    return done(::unlink(path.c_str()), why);
}

int remove_directory(const std::string& path, std::string& why) {
    return done(::rmdir(path.c_str()), why);
}

int rename_entry(const std::string& from, const std::string& to, std::string& why) {
    return done(::rename(from.c_str(), to.c_str()), why);
}

namespace {

// The id of the mount that `path` itself is on; 0 when the kernel does not say.
std::uint64_t mount_id(const std::string& path) {
    struct statx info;
    // A kernel may succeed without supplying the mount id, so the returned mask is checked too.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0 ||
        (info.stx_mask & STATX_MNT_ID) == 0)
        return 0;
    return info.stx_mnt_id;
}

} // namespace

int is_mount_point(const std::string& path) {
    struct stat self;
    struct stat parent;
    if (::lstat(path.c_str(), &self) != 0) return 0;
    // A directory is compared with its own "..", anything else with the directory part of its
    // path.
    const std::string above = S_ISDIR(self.st_mode) ? path + "/.." : directory_of(path);
    if (::stat(above.c_str(), &parent) != 0) return 0;
    // The root is its own parent, so "/" and "/.." share an inode and count as a mount point.
    if (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino) return 1;
    // A file or directory bound from the same file system differs only in its mount.
    const std::uint64_t own = mount_id(path);
    const std::uint64_t outer = mount_id(above);
    // An id of 0 is unknown and proves nothing, so the answer is then 0.
    return own != 0 && outer != 0 && own != outer;
}

int set_time_long_ago(const FileHandle& file) {
    std::tm midnight{};
    // tm_year counts from 1900, so 100 is 2000; the month stays 0, January.
    midnight.tm_year = 100;
    midnight.tm_mday = 1;
    midnight.tm_isdst = -1;
    const timespec when{std::mktime(&midnight), 0};
    // The access time is set along with the modification time.
    const timespec times[2] = {when, when};
    return ::futimens(file.fd(), times) == 0;
}

unsigned new_file_mode() {
    // umask can be read only by setting it, so the old mask goes back at once; a mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~static_cast<unsigned>(mask);
}

namespace {

struct CloseListing {
    void operator()(DIR* listing) const { ::closedir(listing); }
};

} // namespace

int list_directory(const std::string& dir, std::vector<std::string>& names, std::string& why) {
    const std::unique_ptr<DIR, CloseListing> listing{::opendir(dir.c_str())};
    if (!listing) return done(-1, why);
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        // Names are appended; what the caller's vector already held stays.
        if (name != "." && name != "..") names.push_back(name);
    }
    return 1;
}

std::string current_directory() {
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? std::string(here) : std::string{};
}

int lock_directory_itself(const std::string& dir, int seconds, FileHandle& lock, std::string& why) {
    lock = FileHandle{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (!lock) {
        why = std::strerror(errno);
        return -1;
    }
    // Twenty tries a second, 50 ms apart: 5 seconds allow 100 pauses and 101 attempts, and 0
    // seconds a single attempt.
    for (int tries = seconds * 20;; --tries) {
        if (::flock(lock.fd(), LOCK_EX | LOCK_NB) == 0) return 1;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why = std::strerror(errno);
            lock = FileHandle{};
            return -1;
        }
        if (tries <= 0) break;
        const timespec pause{0, 50'000'000};
        ::nanosleep(&pause, nullptr);
    }
    // Closing the handle here keeps an open `lock` the sign of a held one.
    lock = FileHandle{};
    return 0;
}

} // namespace nivex::platform
