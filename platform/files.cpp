#include "platform/files.hpp"

#include "platform/ascii.hpp"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nivex::platform {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `dir` (empty or ending in a slash) that `name` means, else
// the name unchanged.
std::string find_entry(const std::string& dir, std::string_view name) {
    std::string found;
    return opened_entry(dir, name, found) == 1 ? found : std::string(name);
}

// The data directory as the environment spelled it, and as the composed paths
// begin with it: upper-cased.
std::string spelled_directory;
std::string composed_directory;

// The host path of a DOS path. The names that end within its first `exact`
// bytes are taken as written and must exist (empty otherwise); the rest are
// found by the usual rule.
std::string resolve(std::string_view dos_path, std::size_t exact) {
    std::string resolved;
    std::string_view rest = dos_path;
    const bool drive = rest.size() >= 2 && rest[1] == ':' && is_letter(rest[0]);
    if (drive) rest.remove_prefix(2);
    if (drive || (!rest.empty() && is_separator(rest[0]))) resolved.push_back('/');
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest[end])) ++end;
        const std::string_view name = rest.substr(0, end);
        const std::size_t name_end = dos_path.size() - rest.size() + end;
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (name.empty()) continue;
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        if (name_end > exact) {
            resolved += find_entry(resolved, name);
            continue;
        }
        resolved += name;
        if (!exists(resolved)) return {};
    }
    return resolved;
}

// The first entry of the directory `dir` ("" for the current one) in byte
// order that equals `name` with a-z folded, or empty when there is none. A
// directory that cannot be listed has none; a listing cut short by an error
// still names the best of what it read.
std::string first_folded_entry(const std::string& dir, std::string_view name) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!listing) return {};
    while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    return first_folded(names, name);
}

} // namespace

std::string first_folded(std::span<const std::string> listing, std::string_view name) {
    std::string found;
    for (const std::string& candidate : listing)
        if (same_folded(candidate, name) && (found.empty() || candidate < found)) found = candidate;
    return found;
}

int opened_entry(const std::string& dir, std::string_view name, std::string& found) {
    found.assign(name);
    const bool joined = dir.empty() || dir.ends_with('/');
    if (exists(joined ? dir + found : dir + '/' + found)) return 1;
    if (errno != ENOENT) {
        found.clear();
        return -1;
    }
    found = first_folded_entry(dir, name);
    return found.empty() ? 0 : 1;
}

void prefer_spelling(std::string_view directory) {
    spelled_directory = directory;
    composed_directory = upper_cased(directory);
}

std::string host_path(std::string_view dos_path) {
    if (!spelled_directory.empty() && dos_path.starts_with(composed_directory)) {
        const std::string as_spelled =
            spelled_directory + std::string(dos_path.substr(composed_directory.size()));
        std::string resolved = resolve(as_spelled, spelled_directory.size());
        if (!resolved.empty()) return resolved;
    }
    return resolve(dos_path, 0);
}

bool file_exists(std::string_view dos_path) {
    struct stat info;
    return ::stat(host_path(dos_path).c_str(), &info) == 0;
}

FileHandle open_read_only(std::string_view dos_path) {
    // Non-blocking so that a FIFO of that name cannot hang the open; only a
    // regular file counts as one that can be read.
    FileHandle file{::open(host_path(dos_path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info;
    if (file && (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode))) return FileHandle{};
    return file;
}

FileHandle open_own_file(std::string_view dos_path) {
    FileHandle file{
        ::open(host_path(dos_path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW)};
    struct stat info;
    if (file &&
        (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()))
        return FileHandle{};
    return file;
}

std::size_t read_bytes(const FileHandle& file, std::span<char> into) {
    std::size_t filled = 0;
    while (filled < into.size()) {
        const ssize_t got = ::read(file.fd(), into.data() + filled, into.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

int read_modification_time(const FileHandle& file, LocalTime& time) {
    struct stat info;
    if (::fstat(file.fd(), &info) != 0) return 0;
    std::tm fields{};
    if (!localtime_r(&info.st_mtim.tv_sec, &fields)) return 0;
    time = {Year{fields.tm_year} + 1900,
            fields.tm_mon + 1,
            fields.tm_mday,
            fields.tm_hour,
            fields.tm_min,
            fields.tm_sec};
    return 1;
}

std::tm calendar_fields(const LocalTime& time) {
    std::tm fields{};
    fields.tm_year = static_cast<int>(time.year - 1900);
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1;
    return fields;
}

void write_modification_time(const FileHandle& file, const LocalTime& time) {
    std::tm fields = calendar_fields(time);
    const timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&fields), 0}};
    ::futimens(file.fd(), times);
}

} // namespace nivex::platform
