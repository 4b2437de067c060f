#pragma once

// How the run ends. The program links the version that exits; a test or fuzz
// build may link one that unwinds to its own caller instead.
namespace nivex::platform {

[[noreturn]] void end_process(int status);

} // namespace nivex::platform
