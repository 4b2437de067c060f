#pragma once

#include "tools/check/day_counts.hpp"
#include "tools/common/source_name.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// nivex-import --sync: the lines of each source in a block of their own in
// one event file, replaced whole at each sync.
namespace nivex::tools {

// The two notes around a source's block, without their line ends. Both
// begin with a star and a blank, so that nivex never shows them.
std::string block_begin_line(std::string_view name);
std::string block_end_line(std::string_view name);

// What one source gives its block.
struct SourceLines {
    std::string name;
    bool keep = false;              // the block stays as it is (or stays missing)
    std::vector<std::string> lines; // the block's new lines, without line ends
};

// A line of the file that a source's first sync moved into its block.
struct AdoptedLine {
    std::size_t line; // 1 for the file's first line
    std::string text; // without its line end
};

// What became of one source's block.
struct BlockChange {
    bool had_block = false;
    bool kept = false; // kept as it was, asked for or because of a crowded day
    int added = 0;     // lines of the new block that the old one lacked
    int removed = 0;   // lines of the old block (and lines moved in) no longer there
    int unchanged = 0; // lines in both
    std::vector<AdoptedLine> adopted;
    std::vector<std::string> crowded; // the days its lines would have crowded
};

// A fault of the blocks that stops the sync: a begin line without an end,
// an end line without a begin, a second block of one source.
struct BlockFault {
    std::size_t line; // 1 for the file's first line
    std::string message;
};

struct SyncedFile {
    std::string bytes;
    std::vector<BlockFault> faults;   // when any, `bytes` is empty
    std::vector<BlockChange> changes; // one for each source, in their order
};

// The event file's bytes (empty for a file yet to be made) with each
// source's block replaced by its lines, in place, or a new block put at the
// end of the file. Lines outside every block stay byte for byte and in
// place; a block's own notes stay as they are. A source's first sync (when
// it has no block yet) moves into its block the lines outside every block
// that equal one of its lines by line_key. A source whose lines would give a
// day more lines than a run holds, as crowded_day_problems counts them in a
// file named `file_name` read together with the files `beside` it, keeps its
// block as it was; the sources are taken
// in their order, each with the blocks of those before it as they end up.
// The new lines end as the file's first line does; a new file gets `title`
// and CR LF.
SyncedFile synced_file(std::string_view existing, std::string_view file_name,
                       const std::vector<SourceLines>& sources, std::string_view title,
                       const std::vector<EventFile>& beside = {});

// What nivex-import --sync was asked.
struct SyncRequest {
    std::string into;                      // --into, else empty: the personal file
    char kind = 0;                         // --kind, else 0
    int ahead = 0;                         // --ahead, else 0
    std::vector<std::string> include_dirs; // -I
    bool verbose = false;
};

// Reads each named source (names from source_name) and syncs its block of
// the target, one writer at a time as nivex-import --into writes, telling
// on standard error what became of each; gives the exit status: 1 when
// anything was kept or skipped, or when nothing could be written.
int sync_sources(const SyncRequest& request, const std::vector<std::string>& names);

} // namespace nivex::tools
