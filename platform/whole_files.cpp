#include "platform/whole_files.hpp"

#include "platform/descriptor.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nivex::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string what_file_is(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISCHR(mode)) return "is a character device";
    if (S_ISBLK(mode)) return "is a block device";
    if (S_ISFIFO(mode)) return "is a named pipe";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is no regular file";
}

} // namespace

int open_regular_file(const std::string& path, FileHandle& file, std::string& why) {
    // Not blocking, so that opening a FIFO without a writer returns at once.
    file = FileHandle{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info;
    if (!file || ::fstat(file.fd(), &info) != 0) {
        why = std::strerror(errno);
        file = FileHandle{};
        return 0;
    }
    if (S_ISREG(info.st_mode)) return 1;
    why = what_file_is(info.st_mode);
    file = FileHandle{};
    return 0;
}

int read_whole_file(const std::string& path, std::string& bytes, std::string& why) {
    FileHandle file;
    if (!open_regular_file(path, file, why)) return 0;
    constexpr std::size_t piece = 65536;
    bytes.clear();
    // One byte more than allowed tells a file that is too large, even one
    // that grows while it is read.
    while (bytes.size() <= largest_whole_file) {
        const std::size_t have = bytes.size();
        bytes.resize(have + std::min(piece, largest_whole_file + 1 - have));
        const ssize_t got = ::read(file.fd(), bytes.data() + have, bytes.size() - have);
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

int is_regular_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int is_directory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string canonical_path(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved{::realpath(path.c_str(), nullptr),
                                                               &std::free};
    return resolved ? std::string(resolved.get()) : path;
}

std::vector<std::string> directory_names(const std::string& dir) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> listing{::opendir(dir.c_str())};
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

int replace_file(const std::string& path, std::string_view bytes, std::string& why) {
    std::string temporary = path + ".new-XXXXXX";
    const FileHandle file{::mkstemp(temporary.data())};
    if (file.fd() < 0) {
        why = std::strerror(errno);
        return 0;
    }
    // mkstemp makes the file private; give it the mode a new file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int written = write_all(file.fd(), bytes) && ::fchmod(file.fd(), 0666 & ~mask) == 0;
    const int saved = errno;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(written ? errno : saved);
        ::unlink(temporary.c_str());
        return 0;
    }
    return 1;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace nivex::platform
