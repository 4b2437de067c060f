/*
 * Runs the built tools in a chosen directory and compares what they print and leave behind. An
 * expected import is taken through nivex-import in a fresh directory, and its result then goes to
 * nivex-check, so expected lines that break the file format fail as well. Directory listings come
 * back in a fixed order, so that two of them can be compared.
 */
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace nivex::testing {

namespace fs = std::filesystem;

Outcome run_tool(const char* binary, const std::vector<std::string>& args, const fs::path& cwd) {
    return run_program(binary,
                       {.fake_time = "", .words = args, .cwd = cwd, .env = {}, .input = ""});
}

void expect_import_into_new(const std::string& file, const std::string& input,
                            std::vector<std::string> options, const std::string& lines,
                            const std::string& err) {
    const TempDir dir;
    dir.write(file, input);
    options.insert(options.end(), {"--into", "OWN", file});
    const Outcome outcome = run_import(options, dir.path());
    EXPECT_EQ(outcome.err, err);
    // A failed import must not leave even an empty OWN, so there is nothing further to read.
    if (lines.empty()) {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_FALSE(fs::exists(dir.path() / "OWN"));
        return;
    }
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(read_file(dir.path() / "OWN"), std::string(imported_title) + lines);
    const Outcome checked = run_check({"OWN"}, dir.path());
    EXPECT_EQ(checked.out.find(": error: "), std::string::npos) << checked.out;
    EXPECT_EQ(checked.status, 0);
}

std::vector<std::pair<std::string, std::string>> directory_contents(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != lock_file_name)
            files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
    // Directory iteration has no set order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace nivex::testing
