#include "platform/whole_files.hpp"

#include "platform/ascii.hpp"
#include "platform/descriptor.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivex::platform {

namespace {

std::string what_file_is(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISCHR(mode)) return "is a character device";
    if (S_ISBLK(mode)) return "is a block device";
    if (S_ISFIFO(mode)) return "is a named pipe";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is no regular file";
}

} // namespace

// The kind is asked of the open descriptor, not of the path, so the file that was checked is the
// one read later, even if the name changes hands meanwhile.
int open_regular_file(const std::string& path, FileHandle& file, std::string& why) {
    // Not blocking, so that opening a FIFO without a writer returns at once.
    file = FileHandle{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info;
    if (!file || ::fstat(file.fd(), &info) != 0) {
        // The reason is taken before the handle is reset, since closing a descriptor may change
        // errno.
        why = std::strerror(errno);
        file = FileHandle{};
        return 0;
    }
    if (S_ISREG(info.st_mode)) return 1;
    why = what_file_is(info.st_mode);
    file = FileHandle{};
    return 0;
}

namespace {

// A file of exactly 16777216 bytes goes round once more with room for one byte: end of file there
// returns 1, while one more byte makes the size 16777217, which ends the loop as too large.
int read_all(int fd, std::string& bytes, std::string& why) {
    constexpr std::size_t piece = 65536;
    bytes.clear();
    // One byte more than allowed tells a file that is too large, even one
    // that grows while it is read.
    while (bytes.size() <= largest_whole_file) {
        const std::size_t have = bytes.size();
        bytes.resize(have + std::min(piece, largest_whole_file + 1 - have));
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        // Cuts the buffer back to what arrived. A failed read returns -1, counted as 0 here, so a
        // retry after EINTR starts from the same place.
        bytes.resize(have + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return 0;
        }
        if (got == 0) return 1;
    }
    why = "is larger than " + std::to_string(largest_whole_file >> 20) +
          " MiB, more than a calendar or event file holds";
    bytes.clear();
    return 0;
}

} // namespace

int read_whole_file(const std::string& path, std::string& bytes, std::string& why) {
    FileHandle file;
    if (!open_regular_file(path, file, why)) return 0;
    return read_all(file.fd(), bytes, why);
}

int read_standard_input(std::string& bytes, std::string& why) {
    return read_all(STDIN_FILENO, bytes, why);
}

int is_regular_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int names_a_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

int is_directory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int make_directories(const std::string& path, std::string& why) {
    // Each leading part in turn; the first '/' of an absolute path ends none.
    for (std::size_t end = 0; end < path.size();) {
        end = std::min(path.find('/', end + 1), path.size());
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST && !is_directory(part)) {
            why = "cannot create " + part + ": " + std::strerror(errno);
            return 0;
        }
    }
    if (is_directory(path)) return 1;
    why = path + " is no directory";
    return 0;
}

// realpath allocates its result with malloc when given a null buffer, hence std::free as the
// deleter. A path that cannot be resolved, such as one that does not exist, comes back unchanged.
std::string canonical_path(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved{::realpath(path.c_str(), nullptr),
                                                               &std::free};
    return resolved ? std::string(resolved.get()) : path;
}

namespace {

// The signals whose default action ends the process.
constexpr std::array<int, 12> ending_signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,
                                             SIGUSR1, SIGUSR2, SIGALRM,   SIGPIPE,
                                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// Holds nest: the first saves the mask, the last release restores it. A PendingFile with a
// temporary name makes the count 1, name_files makes it 2 and returns it to 1, and the destructor
// brings it to 0.
int signal_holds = 0;
sigset_t mask_before_hold;

void hold_signals() {
    if (signal_holds++ > 0) return;
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : ending_signals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &mask_before_hold);
}

// A signal that came meanwhile is delivered here.
void release_signals() {
    if (--signal_holds == 0) ::sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

// Not copyable, because a copy's destructor would lower the count once more than it was raised.
struct SignalsHeld {
    SignalsHeld() { hold_signals(); }
    ~SignalsHeld() { release_signals(); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// The link under /proc leads to the open file itself, so linkat with AT_SYMLINK_FOLLOW can name a
// file that has no path yet.
std::string descriptor_path(const FileHandle& file) {
    return "/proc/self/fd/" + std::to_string(file.fd());
}

// A file without a name in `dir`, or not open where the file system has none.
FileHandle unnamed_file(const std::string& dir) {
    // Naming it later goes through /proc.
    if (::access("/proc/self/fd", X_OK) != 0) return {};
    // O_EXCL must stay out of these flags: together with O_TMPFILE it would forbid linking the
    // file to a name later.
    return FileHandle{::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)};
}

// The writer holds the directory's lock, so a file by the temporary name
// is a killed run's leftover.
int remove_stale_temporary(const std::string& path) {
    return ::unlink(temporary_name_of(path).c_str()) == 0 || errno == ENOENT;
}

// Signals are held before the file is created, so none can end the process between creation and
// removal. The hold is noted in `pending` at once, so the destructor releases it even when the
// open fails.
int temporary_file(PendingFile& pending) {
    hold_signals();
    pending.holds_signals = true;
    const std::string name = temporary_name_of(pending.path);
    pending.file = FileHandle{
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)};
    if (!pending.file) return 0;
    // Set only after O_EXCL has created the file, so the destructor does not unlink a name that
    // this object did not make.
    pending.temporary = name;
    return 1;
}

// Links a file that has no name yet, or renames its temporary name, to
// `path`, failing with EEXIST when something has that name.
int link_new(PendingFile& f) {
    if (f.temporary.empty())
        return ::linkat(AT_FDCWD, descriptor_path(f.file).c_str(), AT_FDCWD, f.path.c_str(),
                        AT_SYMLINK_FOLLOW) == 0;
    if (::renameat2(AT_FDCWD, f.temporary.c_str(), AT_FDCWD, f.path.c_str(), RENAME_NOREPLACE) ==
        0) {
        // The temporary name is gone after the rename; an empty string keeps the destructor from
        // unlinking it.
        f.temporary.clear();
        return 1;
    }
    // Without renaming that refuses to replace, a link refuses as well.
    if (errno != EINVAL && errno != ENOSYS) return 0;
    if (::link(f.temporary.c_str(), f.path.c_str()) != 0) return 0;
    ::unlink(f.temporary.c_str());
    f.temporary.clear();
    return 1;
}

// The old file's mode, and for root its owner and group, so that a user's
// file stays theirs; the owner first, as a change of owner clears set-ID bits.
int take_over_attributes(const PendingFile& f) {
    // With no old file there is nothing to take over, which counts as success.
    struct stat old;
    if (::stat(f.path.c_str(), &old) != 0) return 1;
    if (::geteuid() == 0 && ::fchown(f.file.fd(), old.st_uid, old.st_gid) != 0) return 0;
    // The mask drops the file type bits: 0100644 becomes 0644. fchmod is not subject to the umask,
    // so the old mode carries over exactly.
    return ::fchmod(f.file.fd(), old.st_mode & 07777) == 0;
}

// linkat cannot replace an existing name but rename can, so an unnamed file gets its temporary
// name first. That name is recorded before the rename, so that the destructor removes it if the
// rename fails.
int link_over(PendingFile& f) {
    if (!take_over_attributes(f)) return 0;
    if (f.temporary.empty()) {
        // A name of its own first, for the rename over the old file.
        const std::string name = temporary_name_of(f.path);
        if (::linkat(AT_FDCWD, descriptor_path(f.file).c_str(), AT_FDCWD, name.c_str(),
                     AT_SYMLINK_FOLLOW) != 0)
            return 0;
        f.temporary = name;
    }
    if (::rename(f.temporary.c_str(), f.path.c_str()) != 0) return 0;
    f.temporary.clear();
    return 1;
}

} // namespace

// Name and signal hold pass to the new object, and the source must end with neither, or the file
// would be unlinked and the hold released twice. A moved-from string has no promised value, hence
// the clear.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : path(std::move(other.path)), existing(other.existing), file(std::move(other.file)),
      temporary(std::move(other.temporary)), holds_signals(other.holds_signals) {
    other.temporary.clear();
    other.holds_signals = false;
}

// The unlink comes first: releasing the last hold may deliver a waiting signal that ends the
// process and would leave the file behind.
PendingFile::~PendingFile() {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    if (holds_signals) release_signals();
}

// "/srv/NIVEX.JAN" gives "/srv/.NIVEX.JAN.nivex-new", and "NIVEX.JAN" gives
// ".NIVEX.JAN.nivex-new". Staying in the same directory keeps the later rename within one file
// system.
std::string temporary_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + "." + path.substr(name) + ".nivex-new";
}

// Expects a freshly constructed `pending`: its one flag stands for one hold. After a failure, its
// destructor does the cleaning up.
int prepare_file(const std::string& path, std::string_view bytes, Existing existing,
                 PendingFile& pending, std::string& why) {
    pending.path = path;
    pending.existing = existing;
    if (!remove_stale_temporary(path)) {
        why = std::strerror(errno);
        return 0;
    }
    pending.file = unnamed_file(directory_of(path));
    const int ready = pending.file ? 1 : temporary_file(pending);
    // The sync comes before any naming, so that a crash does not leave the final name on content
    // that had not reached the disk.
    if (!ready || !write_all(pending.file.fd(), bytes) || ::fsync(pending.file.fd()) != 0) {
        why = std::strerror(errno);
        return 0;
    }
    return 1;
}

int name_files(std::span<PendingFile> files, std::string& why, std::size_t& failed) {
    const SignalsHeld held;
    for (std::size_t i = 0; i < files.size(); ++i) {
        PendingFile& f = files[i];
        if (f.existing == Existing::keep ? link_new(f) : link_over(f)) continue;
        why = std::strerror(errno);
        failed = i;
        // If files 0 (keep) and 1 (replace) are named and file 2 fails, `failed` is 2 and file 0
        // is removed, but file 1 keeps its new content, as its old one is gone.
        for (std::size_t j = 0; j < i; ++j)
            if (files[j].existing == Existing::keep) ::unlink(files[j].path.c_str());
        return 0;
    }
    return 1;
}

int write_file_at_once(const std::string& path, std::string_view bytes, Existing existing,
                       std::string& why) {
    PendingFile pending;
    std::size_t failed = 0;
    return prepare_file(path, bytes, existing, pending, why) &&
           name_files({&pending, 1}, why, failed);
}

namespace {

// The monotonic clock is unmoved by changes to the system time, so the lock wait keeps its length.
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

std::string why_not_replaceable(const std::string& path) {
    struct stat info;
    // A missing path or something other than a regular file gives no reason here.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // Root may write any file, so the mode tells what its owner meant.
    if ((info.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)) {
        // Room for the four octal digits of at most 07777 and the terminator; a mode of 0444
        // prints as "0444".
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return "is read-only (mode " + std::string(mode) + ")";
    }
    if (info.st_nlink > 1)
        return "has " + std::to_string(info.st_nlink) +
               " hard links, and a copy renamed into its place would leave the other names "
               "with the old file";
    return {};
}

int opened_entry(const std::string& dir, std::string_view name, std::string& found,
                 std::string& why) {
    // Calls the overload without `why`; only a negative result adds a reason.
    const int result = opened_entry(dir, name, found);
    if (result < 0) why = std::string(name) + ": " + std::strerror(errno);
    return result;
}

// "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace nivex::platform
