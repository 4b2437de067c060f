/*
 * Works out the new bytes of an event file in memory, without touching the disk. The text is cut
 * into lines and the note lines are paired into blocks; a fault in the pairing ends the work
 * before anything is composed. Then the sources are taken one after another: the whole file is
 * composed with a source's new lines and tested for crowded days, and the source's plan stands or
 * is undone before the next one starts. Lines and block names are views of one copy of the text,
 * and plans point at the scanned blocks, so both must stay put until the result is made.
 */
#include "tools/import/sync.hpp"

#include "tools/write/merge.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace nivex::tools {

namespace {

// Blocks are found again by these exact words. If one of them changes, blocks already in files
// count as ordinary lines, and the next sync puts a new block at the end.
constexpr std::string_view begin_lead = "* >>> synced from ";
constexpr std::string_view begin_tail = "; each nivex-import --sync replaces these lines";
constexpr std::string_view end_lead = "* <<< end of the lines synced from ";

struct FileLine {
    std::string_view bytes; // with its line end, when it has one
    std::string_view text;  // without the line end and a CR before it
};

// The line ends are cut from `text` only: "a\r\nb" gives the bytes "a\r\n" with the text "a", then
// "b" with the text "b". Joined again, the `bytes` of the lines give the input back, and empty
// input gives no lines.
std::vector<FileLine> lines_of(std::string_view bytes) {
    std::vector<FileLine> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t feed = bytes.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
        const std::string_view line = bytes.substr(at, end - at);
        std::string_view text = line;
        if (text.ends_with('\n')) text.remove_suffix(1);
        if (text.ends_with('\r')) text.remove_suffix(1);
        lines.push_back({line, text});
        at = end;
    }
    return lines;
}

enum class Note { none, begin, end };

Note note_of(std::string_view text, std::string_view& name) {
    // The length test keeps the length of the name below from going under zero. `name` is set only
    // when a note is found.
    if (text.size() >= begin_lead.size() + begin_tail.size() && text.starts_with(begin_lead) &&
        text.ends_with(begin_tail)) {
        name = text.substr(begin_lead.size(), text.size() - begin_lead.size() - begin_tail.size());
        return Note::begin;
    }
    if (!text.starts_with(end_lead)) return Note::none;
    name = text.substr(end_lead.size());
    return Note::end;
}

// A source's block: the indexes of its two notes.
struct Block {
    std::string_view name;
    std::size_t begin;
    std::size_t end;
};

struct BlockScan {
    std::vector<Block> blocks;
    std::vector<BlockFault> faults;
};

std::string line_number(std::size_t index) {
    return std::to_string(index + 1);
}

// The fault is put on the begin line, not where the lack of an end was noticed; `before` tells
// that place.
void unended(BlockScan& scan, const Block& open, const std::string& before) {
    scan.faults.push_back({open.begin + 1, "begins the lines of " + std::string(open.name) +
                                               ", but no end line of theirs follows" + before});
}

// The search stops at the first match, so a third block of a source is also told against the first
// one.
void second_blocks(BlockScan& scan) {
    for (std::size_t b = 0; b < scan.blocks.size(); ++b)
        for (std::size_t a = 0; a < b; ++a)
            if (scan.blocks[a].name == scan.blocks[b].name) {
                scan.faults.push_back({scan.blocks[b].begin + 1,
                                       "begins the lines of " + std::string(scan.blocks[b].name) +
                                           " a second time; their first block begins on line " +
                                           line_number(scan.blocks[a].begin)});
                break;
            }
}

// The title is never a note: nivex never reads it as a line.
BlockScan scan_blocks(const std::vector<FileLine>& lines) {
    BlockScan scan;
    std::optional<Block> open;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view name;
        const Note note = note_of(lines[i].text, name);
        if (note == Note::begin) {
            // Blocks don't nest: a begin line inside an open block faults the open one, and the
            // scan goes on with the new one.
            if (open) unended(scan, *open, " before line " + line_number(i) + " begins a block");
            open = Block{name, i, 0};
        } else if (note == Note::end && open && open->name == name) {
            open->end = i;
            scan.blocks.push_back(*open);
            open.reset();
        } else if (note == Note::end) {
            if (open) unended(scan, *open, " before line " + line_number(i) + " ends another");
            open.reset();
            scan.faults.push_back({i + 1, "ends the lines of " + std::string(name) +
                                              ", but no begin line of theirs comes before it"});
        }
    }
    if (open) unended(scan, *open, " up to the end of the file");
    second_blocks(scan);
    // Faults are not found in line order: an unended block is noticed after its begin line, and
    // second blocks are looked for last.
    std::stable_sort(scan.faults.begin(), scan.faults.end(),
                     [](const BlockFault& a, const BlockFault& b) { return a.line < b.line; });
    return scan;
}

// How one source's block is written.
struct Plan {
    // With `replace` and no block, a new block goes to the end of the file. Without `replace`,
    // `adopted` must be empty, or composed would drop those lines and write them nowhere.
    const Block* block = nullptr;     // its block in the file, if any
    bool replace = false;             // else the block stays as it is
    std::vector<std::size_t> adopted; // indexes of outside lines moved into it
};

struct Composer {
    const std::vector<FileLine>& lines;
    std::string_view ending;
    const std::vector<SourceLines>& sources;
};

void put(std::string& out, std::string_view bytes, std::string_view ending) {
    // A last line without its line feed gets one, or the next line would join it.
    if (!out.empty() && !out.ends_with('\n')) out += ending;
    out += bytes;
}

void put_lines(std::string& out, const std::vector<std::string>& lines, std::string_view ending) {
    for (const std::string& line : lines) put(out, line + std::string(ending), ending);
}

std::string composed(const Composer& file, const std::vector<Plan>& plans) {
    std::map<std::size_t, std::size_t> replaced; // a block's begin index: its source
    std::set<std::size_t> dropped;
    for (std::size_t s = 0; s < plans.size(); ++s) {
        if (plans[s].replace && plans[s].block) replaced[plans[s].block->begin] = s;
        dropped.insert(plans[s].adopted.begin(), plans[s].adopted.end());
    }
    std::string out;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const auto block = replaced.find(i);
        if (block != replaced.end()) {
            put(out, file.lines[i].bytes, file.ending);
            put_lines(out, file.sources[block->second].lines, file.ending);
            // Jumps over the old lines to the end note, which is then written below as it stands.
            i = plans[block->second].block->end;
        }
        if (!dropped.contains(i)) put(out, file.lines[i].bytes, file.ending);
    }
    for (std::size_t s = 0; s < plans.size(); ++s) {
        if (!plans[s].replace || plans[s].block) continue;
        const std::string& name = file.sources[s].name;
        put_lines(out, {block_begin_line(name)}, file.ending);
        put_lines(out, file.sources[s].lines, file.ending);
        put_lines(out, {block_end_line(name)}, file.ending);
    }
    return out;
}

std::vector<bool> inside_blocks(std::size_t count, const std::vector<Block>& blocks) {
    std::vector<bool> inside(count, false);
    // Counted as inside, the title can't be moved into a block even when it equals a source's
    // line. There is at least this one line, since synced_file gives an empty file a title.
    inside[0] = true; // the title
    for (const Block& block : blocks)
        std::fill(inside.begin() + static_cast<std::ptrdiff_t>(block.begin),
                  inside.begin() + static_cast<std::ptrdiff_t>(block.end) + 1, true);
    return inside;
}

// The lines outside every block, and not taken by another source, that
// equal one of the source's lines.
std::vector<std::size_t> adoptable(const Composer& file, const std::vector<bool>& inside,
                                   const std::vector<Plan>& plans, std::size_t source) {
    std::set<std::string> keys;
    for (const std::string& line : file.sources[source].lines) keys.insert(line_key(line));
    // Lines held by the sources handled before this one; a source whose plan was undone holds
    // none.
    std::set<std::size_t> taken;
    for (const Plan& plan : plans) taken.insert(plan.adopted.begin(), plan.adopted.end());
    std::vector<std::size_t> adopted;
    for (std::size_t i = 0; i < file.lines.size(); ++i)
        if (!inside[i] && !taken.contains(i) && keys.contains(line_key(file.lines[i].text)))
            adopted.push_back(i);
    return adopted;
}

// The added, removed and unchanged lines, counted as a multiset.
void count_change(const std::vector<std::string>& before, const std::vector<std::string>& after,
                  BlockChange& change) {
    // Compared by exact text, not by line_key, so an adopted line spelled differently counts as
    // one removed and one added. With a, a, b before and a, b, c after, two are unchanged, c is
    // added and the a left in `old` is removed.
    std::multiset<std::string> old(before.begin(), before.end());
    for (const std::string& line : after) {
        const auto found = old.find(line);
        if (found == old.end()) {
            ++change.added;
        } else {
            ++change.unchanged;
            old.erase(found);
        }
    }
    change.removed = static_cast<int>(old.size());
}

BlockChange change_of(const Composer& file, const Plan& plan, std::size_t source) {
    BlockChange change;
    change.had_block = plan.block != nullptr;
    change.kept = !plan.replace;
    std::vector<std::string> before;
    if (plan.block)
        for (std::size_t i = plan.block->begin + 1; i < plan.block->end; ++i)
            before.emplace_back(file.lines[i].text);
    for (const std::size_t i : plan.adopted) {
        before.emplace_back(file.lines[i].text);
        change.adopted.push_back({i + 1, std::string(file.lines[i].text)});
    }
    // A kept block is compared with itself: nothing added, nothing removed, all its lines
    // unchanged.
    count_change(before, plan.replace ? file.sources[source].lines : before, change);
    return change;
}

} // namespace

std::string block_begin_line(std::string_view name) {
    return std::string(begin_lead) + std::string(name) + std::string(begin_tail);
}

std::string block_end_line(std::string_view name) {
    return std::string(end_lead) + std::string(name);
}

SyncedFile synced_file(std::string_view existing, std::string_view file_name,
                       const std::vector<SourceLines>& sources, std::string_view title,
                       const std::vector<EventFile>& beside) {
    const std::string base = existing.empty() ? std::string(title) + "\r\n" : std::string(existing);
    const std::vector<FileLine> lines = lines_of(base);
    SyncedFile synced;
    BlockScan scan = scan_blocks(lines);
    if (!scan.faults.empty()) {
        // `changes` stays empty too, so a caller must look at `faults` before indexing it.
        synced.faults = std::move(scan.faults);
        return synced;
    }
    const Composer file{lines, line_end_of(base), sources};
    const std::vector<bool> inside = inside_blocks(lines.size(), scan.blocks);
    // `replace` starts off, so a trial shows the sources not reached yet with their old blocks.
    std::vector<Plan> plans(sources.size());
    std::vector<std::vector<std::string>> crowded(sources.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        for (const Block& block : scan.blocks)
            if (block.name == sources[s].name) plans[s].block = &block;
        if (sources[s].keep) continue;
        plans[s].replace = true;
        if (!plans[s].block) plans[s].adopted = adoptable(file, inside, plans, s);
        std::vector<EventFile> together{{std::string(file_name), composed(file, plans)}};
        together.insert(together.end(), beside.begin(), beside.end());
        crowded[s] = crowded_day_problems(together);
        if (crowded[s].empty()) continue;
        // Clearing `adopted` leaves those lines where they were and free for a later source to
        // take.
        plans[s].replace = false;
        plans[s].adopted.clear();
    }
    // Composed anew, because the last trial may have been undone.
    synced.bytes = composed(file, plans);
    for (std::size_t s = 0; s < sources.size(); ++s) {
        synced.changes.push_back(change_of(file, plans[s], s));
        synced.changes.back().crowded = std::move(crowded[s]);
    }
    return synced;
}

} // namespace nivex::tools
