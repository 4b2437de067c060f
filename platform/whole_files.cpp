#include "platform/whole_files.hpp"

#include "platform/descriptor.hpp"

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

} // namespace

int read_whole_file(const std::string& path, std::string& bytes, std::string& why) {
    const FileHandle file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info;
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0) {
        why = std::strerror(errno);
        return 0;
    }
    if (!S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "is a directory" : "is no regular file";
        return 0;
    }
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return 0;
        }
        if (got == 0) return 1;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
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
