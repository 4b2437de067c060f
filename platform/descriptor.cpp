/*
 * Gives a descriptor one owner that closes it, and writes buffers to their end.
 */
#include "platform/descriptor.hpp"

#include <cerrno>
#include <unistd.h>

namespace nivex::platform {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        // Without this both handles would close the same descriptor.
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return 0;
        // After 4 of 10 bytes, the next round writes the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 1;
}

} // namespace nivex::platform
