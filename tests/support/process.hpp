#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace nivex::testing {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;

  private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);

struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal
};

// One run of the built program with libfaketime's clock starting at `fake_time` (local time,
// TZ=UTC), in `cwd`, with a pinned environment plus `env`, `input` on
// standard input and no controlling terminal.
struct Invocation {
    std::string fake_time;
    std::vector<std::string> words;
    std::filesystem::path cwd;
    std::vector<std::pair<std::string, std::string>> env;
    std::string input;
};

Outcome run_nivex(const Invocation& invocation);

// Waits for a child whose standard output and error go to `out` and `err`.
Outcome outcome_of(pid_t child, const std::filesystem::path& out, const std::filesystem::path& err);

// What the program writes before its report: banner and greeting line.
std::string greeting(std::string_view greeting_word, std::string_view clock, std::string_view date);

} // namespace nivex::testing
