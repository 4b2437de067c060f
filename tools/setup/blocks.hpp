#pragma once

#include "tools/setup/shell_texts.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Setup's block in a start-up file: found again however the file was edited
// around it, put in place of every earlier one, and taken out.
namespace nivex::tools::setup {

// A start-up file's lines without their line feeds (a CR stays), and
// whether the last one ended in one.
struct Lines {
    std::vector<std::string_view> lines;
    bool ends_in_line_end = false;
};
Lines split_lines(std::string_view text);

struct FoundBlock {
    std::size_t first = 0; // the indexes of its first and last line
    std::size_t last = 0;
    Lead lead = Lead::none;
    std::vector<std::size_t> foreign; // lines inside that are none of setup's
};

// Every block in file order: a begin line with its end line; a begin or an
// end line whose partner is gone, with the lines of setup's beside it; and an
// earlier setup's header with its marked line, or either alone.
std::vector<FoundBlock> find_blocks(const Lines& file);

// The line that a block to be added at the end of `text` starts after:
// what `lead` it needs, by how the file ends.
Lead lead_for_end_of(std::string_view text, bool exists);

struct Edit {
    std::string text;
    std::vector<std::string> kept; // lines of the user's found inside a block
    bool delete_file = false;      // a file setup made that is left empty
};

// The block with these inner lines in place of the first one found, the
// others gone; at the end when there is none. Lines of the user's that were
// inside go right after it.
Edit put_block(std::string_view text, bool exists, std::span<const std::string> inner);

// Every block taken out, with what its lead added before it; lines of the
// user's that were inside stay where they are.
Edit remove_blocks(std::string_view text);

// The line number (from 1) of a block's end line in the text put_block gave,
// for the check that the shell reads that far.
std::size_t end_line_number(std::string_view text);

} // namespace nivex::tools::setup
