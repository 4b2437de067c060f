#pragma once

namespace nivex::tools {

using ToolRun = int (*)(int argc, char** argv);

// The whole of a tool's main. `run` gives the exit status; an exception that
// escapes it is told as "NAME: WHAT" with status 1 (`out_of_memory` is the
// WHAT for std::bad_alloc). Standard output is then closed, and when what
// was written to it, --help and --version included, did not all get there,
// the tool says "NAME: write error: REASON" and exits 1.
int tool_main(const char* name, ToolRun run, int argc, char** argv,
              const char* out_of_memory = "out of memory");

} // namespace nivex::tools
