#include "platform/directory_lock.hpp"

#include "platform/descriptor.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivex::platform {

namespace {

double seconds_now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A lock made here is readable by all, whatever the umask, so that another
// user who may write the directory can take it too; flock needs no more than
// a descriptor to read. A lock that may not be written, or a directory that
// may not be, is taken through one.
FileHandle open_lock_file(const std::string& path) {
    FileHandle file{::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
    if (file) {
        ::fchmod(file.fd(), 0644);
        return file;
    }
    if (errno == EEXIST) file = FileHandle{::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)};
    if (!file && (errno == EACCES || errno == EROFS || errno == EPERM))
        file = FileHandle{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    return file;
}

// "Permission denied; the lock belongs to user alice (uid 1001)", for a lock
// that cannot be opened at all.
std::string lock_refusal(const std::string& path, int error) {
    std::string why = std::strerror(error);
    struct stat info;
    if (error != EACCES || ::lstat(path.c_str(), &info) != 0) return why;
    const passwd* owner = ::getpwuid(info.st_uid);
    const std::string uid = std::to_string(info.st_uid);
    return why + "; the lock belongs to " +
           (owner ? "user " + std::string(owner->pw_name) + " (uid " + uid + ")" : "uid " + uid);
}

} // namespace

int lock_directory(const std::string& dir, FileHandle& lock, std::string& why) {
    const std::string path = (dir.ends_with('/') ? dir : dir + "/") + ".nivex.lock";
    lock = open_lock_file(path);
    if (!lock) {
        why = path + ": " + (errno == ELOOP ? "is a symbolic link" : lock_refusal(path, errno));
        return -1;
    }
    const double until = seconds_now() + lock_wait_seconds;
    while (::flock(lock.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why = path + ": " + std::strerror(errno);
            lock = FileHandle{};
            return -1;
        }
        if (seconds_now() >= until) {
            lock = FileHandle{};
            return 0;
        }
        const timespec pause{0, 50'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return 1;
}

} // namespace nivex::platform
