/*
 * Creates the directory that holds a fuzzer's input files, and writes those files. The path is
 * kept for a handler run at exit, which empties and removes the one directory last made.
 */
#include "fuzz/scratch.hpp"

#include "fuzz/harness.hpp"
#include "platform/descriptor.hpp"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace nivex::fuzz {

namespace {

std::string scratch_directory;

// An input may leave a directory where a file was expected; both go.
void remove_scratch_directory() {
    if (DIR* dir = ::opendir(scratch_directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = scratch_directory + "/" + name;
            // unlink refuses a directory, so rmdir takes it, provided it is empty.
            if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(scratch_directory.c_str());
}

} // namespace

std::string make_scratch_directory(std::string_view name) {
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    pattern.append(name).append("-XXXXXX");
    // mkdtemp replaces the six X's in place, so pattern then holds the real path.
    expect(::mkdtemp(pattern.data()) != nullptr);
    scratch_directory = pattern;
    std::atexit(remove_scratch_directory);
    return pattern;
}

void write_input_file(const std::string& path, std::string_view bytes) {
    // O_TRUNC drops the tail of an earlier, longer input.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    expect(fd >= 0);
    expect(platform::write_all(fd, bytes) == 1);
    ::close(fd);
}

} // namespace nivex::fuzz
