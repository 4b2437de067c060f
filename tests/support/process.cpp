#include "tests/support/process.hpp"

#include "console/errors.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nivex::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nivex-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path TempDir::write(std::string_view name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

// Longer than any run of the suite takes; a child still running then is
// killed and its outcome reads as that signal.
constexpr auto run_limit = std::chrono::seconds(60);

[[noreturn]] void exec_child(const std::string& binary, const Invocation& invocation,
                             const fs::path& in, const fs::path& out, const fs::path& err) {
    ::setsid(); // no controlling terminal: CLEAR has nothing to blank
    const int in_fd = ::open(in.c_str(), O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    if (::chdir(invocation.cwd.c_str()) != 0) ::_exit(126);
    ::clearenv();
    ::setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
    ::setenv("TZ", "UTC", 1);
    ::setenv("LANG", "C", 1);
    ::setenv("TERM", "dumb", 1);
    // libfaketime would otherwise shift the file times the program reads.
    ::setenv("NO_FAKE_STAT", "1", 1);
    // A sanitizer build must accept libfaketime loaded ahead of its runtime.
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    for (const auto& [name, value] : invocation.env) ::setenv(name.c_str(), value.c_str(), 1);
    // libfaketime itself, without the faketime wrapper and its shared-memory
    // files: the clock starts at the fake time and runs on.
    if (!invocation.fake_time.empty()) {
        // A library the case preloads itself comes after libfaketime.
        const char* also = std::getenv("LD_PRELOAD");
        const std::string preload =
            also ? std::string(NIVEX_LIBFAKETIME) + ":" + also : std::string(NIVEX_LIBFAKETIME);
        ::setenv("LD_PRELOAD", preload.c_str(), 1);
        const bool offset = invocation.fake_time[0] == '+' || invocation.fake_time[0] == '-';
        const std::string start = offset ? invocation.fake_time : "@" + invocation.fake_time;
        ::setenv("FAKETIME", start.c_str(), 1);
    }
    std::vector<std::string> args{binary};
    args.insert(args.end(), invocation.words.begin(), invocation.words.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
}

// The child's wait status, or that of its kill once it has run too long.
int wait_with_limit(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + run_limit;
    int wait_status = 0;
    while (::waitpid(child, &wait_status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &wait_status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return wait_status;
}

} // namespace

Outcome run_program(const std::string& binary, const Invocation& invocation) {
    const TempDir scratch;
    const fs::path in = scratch.write("stdin", invocation.input);
    const fs::path out = scratch.path() / "stdout";
    const fs::path err = scratch.path() / "stderr";
    const pid_t child = ::fork();
    if (child == 0) exec_child(binary, invocation, in, out, err);
    const int wait_status = wait_with_limit(child);
    Outcome outcome{read_file(out), read_file(err), -1};
    if (WIFEXITED(wait_status)) outcome.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) outcome.status = 128 + WTERMSIG(wait_status);
    return outcome;
}

Outcome run_nivex(const Invocation& invocation) {
    return run_program(NIVEX_BINARY, invocation);
}

std::string greeting(std::string_view greeting_word, std::string_view clock,
                     std::string_view date) {
    return std::string(banner) + "\r\n\nGood " + std::string(greeting_word) + "!  It's " +
           std::string(clock) + " on " + std::string(date) + "\r\n";
}

} // namespace nivex::testing
