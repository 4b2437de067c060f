#include "tests/tools/run_tool.hpp"

#include <algorithm>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nivex::testing {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void exec_tool(const char* binary, const std::vector<std::string>& args,
                            const fs::path& cwd, const fs::path& out, const fs::path& err) {
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::clearenv();
    ::setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
    ::setenv("LANG", "C", 1);
    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(binary, argv.data());
    ::_exit(127);
}

} // namespace

Outcome run_tool(const char* binary, const std::vector<std::string>& args, const fs::path& cwd) {
    const TempDir scratch;
    const fs::path out = scratch.path() / "stdout";
    const fs::path err = scratch.path() / "stderr";
    const pid_t child = ::fork();
    if (child == 0) exec_tool(binary, args, cwd, out, err);
    return outcome_of(child, out, err);
}

std::vector<std::pair<std::string, std::string>> directory_contents(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace nivex::testing
