#include "tests/tools/run_tool.hpp"

#include <algorithm>

namespace nivex::testing {

namespace fs = std::filesystem;

Outcome run_tool(const char* binary, const std::vector<std::string>& args, const fs::path& cwd) {
    return run_program(binary,
                       {.fake_time = "", .words = args, .cwd = cwd, .env = {}, .input = ""});
}

std::vector<std::pair<std::string, std::string>> directory_contents(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != lock_file_name)
            files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace nivex::testing
