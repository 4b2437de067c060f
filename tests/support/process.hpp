#pragma once

#include <filesystem>
#include <string>
#include <string_view>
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

// One run of a built program in `cwd`, with a pinned environment plus `env`,
// `input` on standard input and no controlling terminal; with a `fake_time`,
// libfaketime's clock starts at that local time (TZ=UTC).
struct Invocation {
    std::string fake_time; // empty: the real clock; "+N" or "-N": N seconds from it
    std::vector<std::string> words;
    std::filesystem::path cwd;
    std::vector<std::pair<std::string, std::string>> env;
    std::string input;
};

// A run that outlasts a minute is killed, and fails as that signal.
Outcome run_program(const std::string& binary, const Invocation& invocation);

// The same for nivex itself.
Outcome run_nivex(const Invocation& invocation);

// What the program writes before its report: banner and greeting line.
std::string greeting(std::string_view greeting_word, std::string_view clock, std::string_view date);

} // namespace nivex::testing
