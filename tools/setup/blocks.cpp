/*
 * Splits a start-up file's text into lines, scans them for the ranges that setup wrote, and builds
 * the new text from the lines outside those ranges. put_block and remove_blocks both go this way:
 * split_lines, find_blocks, copying the gaps between the blocks, then joining. The lead ties the
 * two together: put_block records in the begin line what it had to add before the block, and
 * remove_blocks reads it there to take the same away. Lines holds views into the caller's text,
 * which must outlive it, while Edit owns its strings. No file is read or written here.
 */
#include "tools/setup/blocks.hpp"

#include <algorithm>

namespace nivex::tools::setup {

namespace {

// Blanks and a CR at the end are dropped first, so the marker is also found in a file with CR LF
// line ends.
bool is_marked(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line.ends_with(old_marker);
}

bool has_blank_line(Lead lead) {
    return lead == Lead::blank_line || lead == Lead::line_end_and_blank_line;
}

bool has_line_end(Lead lead) {
    return lead == Lead::line_end || lead == Lead::line_end_and_blank_line;
}

// Where the run of setup's lines from `from` ends, at `limit` at most.
std::size_t greeting_run(const Lines& file, std::size_t from, std::size_t limit) {
    std::size_t at = from;
    while (at < limit && is_greeting_line(file.lines[at])) ++at;
    return at;
}

void mark_foreign(const Lines& file, FoundBlock& block) {
    for (std::size_t i = block.first + 1; i < block.last; ++i)
        if (!is_greeting_line(file.lines[i])) block.foreign.push_back(i);
}

// A block that starts with a begin line at `at`.
FoundBlock from_begin(const Lines& file, std::size_t at, Lead lead) {
    const std::size_t size = file.lines.size();
    // The search stops at another begin line too, so a begin without its end cannot swallow the
    // next block. With begins at 3 and 9 and the only end at 12, the block at 3 takes just the run
    // of setup's lines below it, and the one at 9 reaches to 12.
    std::size_t end = at + 1;
    while (end < size && !is_end_line(file.lines[end]) && !lead_of_begin(file.lines[end])) ++end;
    if (end < size && is_end_line(file.lines[end])) {
        FoundBlock block{.first = at, .last = end, .lead = lead, .foreign = {}};
        mark_foreign(file, block);
        return block;
    }
    // The end line is gone: the block is what setup wrote after the begin.
    const std::size_t run = greeting_run(file, at + 1, size);
    // The run ends one past its last line; with nothing of setup's below the begin it is at + 1,
    // and the block is the begin line alone.
    return {.first = at, .last = run - 1, .lead = lead, .foreign = {}};
}

// An end line at `at` whose begin line is gone; `after` is where the last
// block ended.
FoundBlock from_end(const Lines& file, std::size_t at, std::size_t after) {
    // The walk upwards stops at `after`, so that two blocks never share a line.
    std::size_t first = at;
    while (first > after && is_greeting_line(file.lines[first - 1])) --first;
    return {.first = first, .last = at, .lead = Lead::none, .foreign = {}};
}

// No lines give an empty text even when `ends_in_line_end` is true, which remove_blocks needs to
// see that a file is left empty.
std::string joined(const std::vector<std::string>& lines, bool ends_in_line_end) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || ends_in_line_end) text += '\n';
    }
    return text;
}

} // namespace

// "a\n" gives one line and a true flag, "a\n\nb" gives "a", "" and "b" and a false one, and an
// empty text gives no lines and false.
Lines split_lines(std::string_view text) {
    Lines file;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        file.lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return file;
        text.remove_prefix(end + 1);
    }
    file.ends_in_line_end = !file.lines.empty();
    return file;
}

std::vector<FoundBlock> find_blocks(const Lines& file) {
    std::vector<FoundBlock> blocks;
    std::size_t after = 0; // the first line no block has taken
    // After a block the scan goes on at the line below it: a block from 4 to 7 sets `after` to 8.
    for (std::size_t i = 0; i < file.lines.size(); i = std::max(i + 1, after)) {
        const std::string_view line = file.lines[i];
        FoundBlock block;
        if (const auto lead = lead_of_begin(line)) {
            block = from_begin(file, i, *lead);
        } else if (is_end_line(line)) {
            block = from_end(file, i, after);
        } else if (const auto old = lead_of_old_header(line)) {
            const bool marked = i + 1 < file.lines.size() && is_marked(file.lines[i + 1]);
            block = {.first = i, .last = marked ? i + 1 : i, .lead = *old, .foreign = {}};
        } else if (is_old_greeting_line(line)) {
            block = {.first = i, .last = i, .lead = Lead::none, .foreign = {}};
        } else {
            continue;
        }
        blocks.push_back(block);
        after = block.last + 1;
    }
    return blocks;
}

Lead lead_for_end_of(std::string_view text, bool exists) {
    if (!exists) return Lead::new_file;
    if (text.empty()) return Lead::none;
    const bool line_end = text.back() != '\n';
    // One line feed at most is taken off to see the last character. So "x" needs a line end, "x\n"
    // nothing, "x\" a line end and a blank line, and "x\" with a line feed a blank line only.
    if (!line_end) text.remove_suffix(1);
    // A backslash at the end would join the begin line to the last line.
    const bool continued = text.ends_with('\\');
    if (line_end) return continued ? Lead::line_end_and_blank_line : Lead::line_end;
    return continued ? Lead::blank_line : Lead::none;
}

Edit put_block(std::string_view text, bool exists, std::span<const std::string> inner) {
    const Lines file = split_lines(text);
    const std::vector<FoundBlock> blocks = find_blocks(file);
    Edit edit;
    if (blocks.empty()) {
        const Lead lead = lead_for_end_of(text, exists);
        edit.text = std::string(text) + (has_line_end(lead) ? "\n" : "") +
                    (has_blank_line(lead) ? "\n" : "") + std::string(begin_line(lead)) + "\n";
        for (const std::string& line : inner) edit.text += line + "\n";
        edit.text += std::string(end_line) + "\n";
        return edit;
    }
    std::vector<std::string> out;
    std::size_t next = 0;
    std::size_t first_after = 0; // where the next kept line goes
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const FoundBlock& block = blocks[b];
        out.insert(out.end(), file.lines.begin() + static_cast<std::ptrdiff_t>(next),
                   file.lines.begin() + static_cast<std::ptrdiff_t>(block.first));
        if (b == 0) {
            out.emplace_back(begin_line(block.lead));
            out.insert(out.end(), inner.begin(), inner.end());
            out.emplace_back(end_line);
            first_after = out.size();
        }
        // The user's lines from inside a block come right after the new one.
        for (const std::size_t i : block.foreign) {
            // first_after moves on with every insertion, so the kept lines stay in file order,
            // those from later blocks after those from the first.
            edit.kept.emplace_back(file.lines[i]);
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(first_after++), edit.kept.back());
        }
        next = block.last + 1;
    }
    out.insert(out.end(), file.lines.begin() + static_cast<std::ptrdiff_t>(next), file.lines.end());
    // When the last block reached the end of the file, the new text ends in a line feed even if
    // the old one did not.
    edit.text = joined(out, file.ends_in_line_end || next == file.lines.size());
    return edit;
}

Edit remove_blocks(std::string_view text) {
    const Lines file = split_lines(text);
    const std::vector<FoundBlock> blocks = find_blocks(file);
    Edit edit;
    std::vector<std::string> out;
    bool ends_in_line_end = file.ends_in_line_end;
    std::size_t next = 0;
    for (const FoundBlock& block : blocks) {
        out.insert(out.end(), file.lines.begin() + static_cast<std::ptrdiff_t>(next),
                   file.lines.begin() + static_cast<std::ptrdiff_t>(block.first));
        // Kept lines would follow the block's place, so a block that holds some does not count as
        // the end of the file.
        const bool at_end = block.last + 1 == file.lines.size() && block.foreign.empty();
        // The blank line goes only if it is still there; the user may have removed it or written
        // on it since.
        if (has_blank_line(block.lead) && !out.empty() && out.back().empty()) out.pop_back();
        if (has_line_end(block.lead) && at_end) ends_in_line_end = false;
        if (block.lead == Lead::new_file && block.first == 0 && at_end) edit.delete_file = true;
        for (const std::size_t i : block.foreign) {
            out.emplace_back(file.lines[i]);
            edit.kept.emplace_back(file.lines[i]);
        }
        next = block.last + 1;
    }
    out.insert(out.end(), file.lines.begin() + static_cast<std::ptrdiff_t>(next), file.lines.end());
    edit.text = joined(out, ends_in_line_end);
    // A file that setup made stays if anything besides the block is in it.
    edit.delete_file = edit.delete_file && edit.text.empty();
    return edit;
}

// The first end line is the new block's: find_blocks assigns every end line to a block, and
// put_block replaces them all with one.
std::size_t end_line_number(std::string_view text) {
    const Lines file = split_lines(text);
    for (std::size_t i = 0; i < file.lines.size(); ++i)
        if (is_end_line(file.lines[i])) return i + 1;
    return 0;
}

} // namespace nivex::tools::setup
