#include "platform/atomic_write.hpp"

#include "platform/descriptor.hpp"
#include "platform/file_tests.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivex::platform {

namespace {

// The signals whose default action ends the process.
constexpr std::array<int, 12> ending_signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,
                                             SIGUSR1, SIGUSR2, SIGALRM,   SIGPIPE,
                                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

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

struct SignalsHeld {
    SignalsHeld() { hold_signals(); }
    ~SignalsHeld() { release_signals(); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

std::string descriptor_path(const FileHandle& file) {
    return "/proc/self/fd/" + std::to_string(file.fd());
}

// A file without a name in `dir`, or not open where the file system has none.
FileHandle unnamed_file(const std::string& dir) {
    // Naming it later goes through /proc.
    if (::access("/proc/self/fd", X_OK) != 0) return {};
    return FileHandle{::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)};
}

// The writer holds the directory's lock, so a file by the temporary name
// is a killed run's leftover.
int remove_stale_temporary(const std::string& path) {
    return ::unlink(temporary_name_of(path).c_str()) == 0 || errno == ENOENT;
}

int temporary_file(PendingFile& pending) {
    hold_signals();
    pending.holds_signals = true;
    const std::string name = temporary_name_of(pending.path);
    pending.file = FileHandle{
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)};
    if (!pending.file) return 0;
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
    struct stat old;
    if (::stat(f.path.c_str(), &old) != 0) return 1;
    if (::geteuid() == 0 && ::fchown(f.file.fd(), old.st_uid, old.st_gid) != 0) return 0;
    return ::fchmod(f.file.fd(), old.st_mode & 07777) == 0;
}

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

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path(std::move(other.path)), existing(other.existing), file(std::move(other.file)),
      temporary(std::move(other.temporary)), holds_signals(other.holds_signals) {
    other.temporary.clear();
    other.holds_signals = false;
}

PendingFile::~PendingFile() {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    if (holds_signals) release_signals();
}

std::string temporary_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + "." + path.substr(name) + ".nivex-new";
}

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

} // namespace nivex::platform
