/*
 * Runs a tool's function, turns standard exceptions that escape it into status 1, and then closes
 * standard output. Closing comes last because buffered text may fail to be written only then, and
 * such a failure replaces even a status of 0 or 2 with 1.
 */
#include "tools/common/tool_main.hpp"

#include "platform/standard_output.hpp"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace nivex::tools {

namespace {

int run_catching(const char* name, ToolRun run, int argc, char** argv, const char* out_of_memory) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, so that the caller's wording is used instead
        // of what().
        std::fprintf(stderr, "%s: %s\n", name, out_of_memory);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    }
    return 1;
}

} // namespace

int tool_main(const char* name, ToolRun run, int argc, char** argv, const char* out_of_memory) {
    const int status = run_catching(name, run, argc, argv, out_of_memory);
    std::string why;
    if (platform::close_standard_output(why)) return status;
    if (why.empty())
        std::fprintf(stderr, "%s: write error\n", name);
    else
        std::fprintf(stderr, "%s: write error: %s\n", name, why.c_str());
    return 1;
}

} // namespace nivex::tools
