#include "platform/whole_reads.hpp"

#include "platform/descriptor.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

namespace {

int read_all(int fd, std::string& bytes, std::string& why) {
    // Read into a piece of its own and appended, so that a small file costs
    // no zeroed room of a piece's size in the text.
    std::array<char, 65536> piece;
    bytes.clear();
    // One byte more than allowed tells a file that is too large, even one
    // that grows while it is read.
    while (bytes.size() <= largest_whole_file) {
        const std::size_t room = std::min(piece.size(), largest_whole_file + 1 - bytes.size());
        const ssize_t got = ::read(fd, piece.data(), room);
        if (got > 0) bytes.append(piece.data(), static_cast<std::size_t>(got));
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

} // namespace nivex::platform
