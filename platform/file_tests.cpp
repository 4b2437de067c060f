/*
 * Answers questions about what a path names, and creates missing directories. The three yes-or-no
 * tests use stat, so they judge what a link leads to, and a dangling link counts as nothing. The
 * directory test also serves directory creation, which relies on it to accept parts that already
 * exist.
 */
#include "platform/file_tests.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nivex::platform {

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
        // "/a/b" gives "/a", then "/a/b"; searching from end + 1 steps past the slash just found,
        // and min turns npos into the full length.
        end = std::min(path.find('/', end + 1), path.size());
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST && !is_directory(part)) {
            why = "cannot create " + part + ": " + std::strerror(errno);
            return 0;
        }
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the last part is checked
    // here; an empty path ends here too.
    if (is_directory(path)) return 1;
    why = path + " is no directory";
    return 0;
}

std::string canonical_path(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it is released with free.
    const std::unique_ptr<char, decltype(&std::free)> resolved{::realpath(path.c_str(), nullptr),
                                                               &std::free};
    return resolved ? std::string(resolved.get()) : path;
}

std::string why_not_replaceable(const std::string& path) {
    struct stat info;
    // What is missing or not a regular file gives no objection here.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // Root may write any file, so the mode tells what its owner meant.
    if ((info.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)) {
        // The mask leaves at most four octal digits, which fit with the terminator.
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
    const int result = opened_entry(dir, name, found);
    // Only -1 sets `why`; a result of 0, no such entry, leaves it untouched.
    if (result < 0) why = std::string(name) + ": " + std::strerror(errno);
    return result;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/etc" gives "/", "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace nivex::platform
