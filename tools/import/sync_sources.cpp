// The run of nivex-import --sync: each source read on its own, then every
// block written at once under the target's lock.
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/personal_file.hpp"
#include "tools/import/formats.hpp"
#include "tools/import/output.hpp"
#include "tools/import/sync.hpp"
#include "tools/import/vdir.hpp"
#include "tools/write/ahead.hpp"
#include "tools/write/event_file_writer.hpp"

#include <algorithm>
#include <cstdio>

namespace nivex::tools {

namespace {

constexpr std::string_view tool = "nivex-import: ";

// One source as it was read.
struct SourceRead {
    SourceLines lines;
    // Doubles as the flag: read_source sets `lines.keep` exactly when this text is not empty, so
    // each reason to keep a block must leave words here.
    std::string kept_why;              // why it keeps its block, when it does
    // Not a reason to keep the block: such a folder has its block replaced by one without lines.
    bool emptied = false;              // a folder without a .vcf or .ics file
    ImportState state;                 // the entries, skips and notes of every file taken
    std::vector<std::string> refusals; // the messages of the files not taken
    std::size_t files = 0;             // of a folder
    std::size_t files_skipped = 0;
};

// A new state for each file keeps the errors and notes of one file apart from those of the next,
// so that a refused file can be dropped whole.
ImportState fresh_state(const SyncRequest& request) {
    ImportState state;
    state.kind = request.kind;
    state.include_dirs = request.include_dirs;
    state.verbose = request.verbose;
    return state;
}

// Called only for files without errors. Skip counts and dropped control characters add up over a
// folder's files, while entries and notes follow in the order the files were read.
void take_in(ImportState& into, ImportState& from) {
    into.entries.insert(into.entries.end(), from.entries.begin(), from.entries.end());
    for (std::size_t why = 0; why < skip_reasons; ++why) into.skipped[why] += from.skipped[why];
    into.notes.insert(into.notes.end(), from.notes.begin(), from.notes.end());
    into.controls_dropped += from.controls_dropped;
}

void read_one_file(const std::string& name, const SyncRequest& request, SourceRead& read) {
    ImportState state = fresh_state(request);
    import_file(name, state);
    if (state.errors) {
        // Nothing of a refused file reaches `read.state`, not even entries read before the error;
        // its notes go on as refusals.
        read.refusals = std::move(state.notes);
        read.kept_why = "it cannot be read";
        return;
    }
    take_in(read.state, state);
    // A file that holds no entries keeps its old block, unlike a folder that holds no files.
    if (read.state.entries.empty()) read.kept_why = "it holds no entry with a fixed date";
}

// Every file of the folder read on its own: one that is refused is left out.
void read_folder(const std::string& name, const SyncRequest& request, SourceRead& read) {
    std::vector<std::string> files;
    std::string why;
    if (!vdir_files(name, files, why)) {
        read.refusals.push_back(why);
        read.kept_why = "its folder cannot be read";
        return;
    }
    read.files = files.size();
    read.emptied = files.empty();
    for (const std::string& file : files) {
        ImportState state = fresh_state(request);
        import_file(file, state);
        // With three files and one refused, `files_skipped` is 1 and the block is made from the
        // other two; the run then ends with status 1.
        if (state.errors) {
            ++read.files_skipped;
            read.refusals.insert(read.refusals.end(), state.notes.begin(), state.notes.end());
        } else {
            take_in(read.state, state);
        }
    }
    // Both tests ask for at least one file. Without that, an empty folder would match with 0
    // skipped of 0 and keep its block instead of having it emptied.
    if (read.files > 0 && read.files_skipped == read.files)
        read.kept_why = "none of its files can be read";
    else if (read.files > 0 && read.state.entries.empty())
        read.kept_why = "its files hold no entry with a fixed date";
}

SourceRead read_source(const std::string& name, const SyncRequest& request) {
    SourceRead read;
    read.lines.name = name;
    if (platform::is_directory(name))
        read_folder(name, request, read);
    else
        read_one_file(name, request, read);
    read.lines.keep = !read.kept_why.empty();
    // A kept source leaves with `lines.lines` empty; synced_file doesn't use the new lines of a
    // source it is told to keep.
    if (read.lines.keep) return read;
    // calendar(1) entries are events in history unless the command line says otherwise.
    const char kind = request.kind ? request.kind : 'S';
    std::vector<ImportedEntry> entries = read.state.entries;
    // The reminders are worked out from the source's own entries and join them before the merge,
    // so they land in the same block and are replaced along with it.
    if (request.ahead > 0) {
        const std::vector<ImportedEntry> soon = soon_reminders(entries, kind, request.ahead);
        entries.insert(entries.end(), soon.begin(), soon.end());
    }
    // Merged into an empty text, not into the target: the lines the merge adds are then the whole
    // block, whatever the target holds.
    read.lines.lines = merged_file("", kind, std::move(entries)).added_lines;
    return read;
}

// The target as it is under the lock, its blocks synced and written; 1 when
// it holds them (or held them already), else 0 with the reasons in `problems`.
int write_blocks(const std::string& path, const std::vector<SourceLines>& sources,
                 SyncedFile& synced, std::vector<std::string>& problems) {
    // The blocks are composed inside the callback, from the bytes it is handed, so the result
    // rests on the target as found there and not on an earlier reading. `synced` is filled on the
    // way for the report that follows.
    return rewrite_event_file(
        path,
        [&](const FoundFile& found, Rewrite& rewrite, std::vector<std::string>& faults) {
            synced = synced_file(found.bytes, path, sources, imported_file_title, found.beside);
            for (const BlockFault& fault : synced.faults)
                faults.push_back(path + ":" + std::to_string(fault.line) + ": " + fault.message);
            if (!synced.faults.empty()) {
                faults.push_back(path + ": nothing written");
                return 0;
            }
            // A file yet to be made is made only for a block.
            const bool any_block =
                std::any_of(synced.changes.begin(), synced.changes.end(),
                            [](const BlockChange& change) { return !change.kept; });
            // A file that exists counts as changed only when its bytes differ, so a sync that
            // brings the same lines does not. A new file can't be judged that way: its bytes hold
            // the title even when every source is kept, so it needs at least one block that was
            // not.
            rewrite = {synced.bytes, found.exists ? synced.bytes != found.bytes : any_block};
            return 1;
        },
        problems);
}

std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Only the first number carries its noun: "1 line added, 0 removed, 5 kept".
std::string counts(const BlockChange& change) {
    return count_of(static_cast<std::size_t>(change.added), "line", "lines") + " added, " +
           std::to_string(change.removed) + " removed, " + std::to_string(change.unchanged) +
           " kept";
}

// A block is kept either because the source was marked so while it was read, or because
// synced_file found a crowded day; so when `keep` is off, crowding is the reason left. An
// unreadable file without a block gives "NAME: no block is made, since it cannot be read: 0 lines
// added, 0 removed, 0 kept".
std::string summary(const SourceRead& read, const BlockChange& change) {
    std::string line = read.lines.name + ": ";
    if (change.kept)
        line += std::string(change.had_block ? "its block stays as it was" : "no block is made") +
                ", since " +
                (read.lines.keep ? read.kept_why : std::string("its lines would crowd a day")) +
                ": ";
    else if (read.emptied)
        line += "no .vcf or .ics file in the folder, so its block is empty: ";
    line += counts(change);
    if (read.files_skipped > 0)
        line += "; " + std::to_string(read.files_skipped) + " of " +
                count_of(read.files, "file", "files") + " skipped";
    return line;
}

void print_skipped(const SourceRead& read) {
    const ImportState& state = read.state;
    const auto skips = std::count_if(state.skipped.begin(), state.skipped.end(),
                                     [](int count) { return count > 0; });
    // The count is of reasons that occurred, not of entries skipped; it only decides whether the
    // heading is said.
    if (skips > 0) say(std::string(tool) + read.lines.name + ": skipped:");
    print_skip_counts(state);
    if (state.controls_dropped > 0)
        say(std::string(tool) + read.lines.name + ": " +
            count_of(static_cast<std::size_t>(state.controls_dropped), "control character",
                     "control characters") +
            " taken out of the texts");
}

void tell_source(const std::string& target, const SourceRead& read, const BlockChange& change) {
    // These line numbers are those of the target before the sync, where the lines stood until they
    // were moved.
    for (const AdoptedLine& line : change.adopted)
        say(std::string(tool) + target + ":" + std::to_string(line.line) +
            ": moved into the block of " + read.lines.name + ": " + line.text);
    for (const std::string& day : change.crowded) say(std::string(tool) + target + ": " + day);
    say(std::string(tool) + summary(read, change));
    print_skipped(read);
}

// Each source once, in the order first named.
std::vector<std::string> each_once(const std::vector<std::string>& names) {
    std::vector<std::string> unique;
    for (const std::string& name : names)
        if (std::find(unique.begin(), unique.end(), name) == unique.end()) unique.push_back(name);
    return unique;
}

} // namespace

int sync_sources(const SyncRequest& request, const std::vector<std::string>& names) {
    std::string target = request.into, why;
    if (target.empty() && !personal_file(target, why, "--into")) {
        say(std::string(tool) + why);
        return 1;
    }
    std::vector<SourceRead> reads;
    std::vector<SourceLines> sources;
    // Sources are read before write_blocks is called, so slow reading doesn't hold up the target.
    // `reads`, `sources` and later `synced.changes` share one index and must stay in step.
    for (const std::string& name : each_once(names)) {
        reads.push_back(read_source(name, request));
        sources.push_back(reads.back().lines);
    }
    bool anything_left_out = false;
    for (const SourceRead& read : reads) {
        for (const std::string& note : read.state.notes) say(note);
        for (const std::string& note : read.refusals) say(note);
        anything_left_out |= read.lines.keep || read.files_skipped > 0;
    }
    SyncedFile synced;
    std::vector<std::string> problems;
    const int written = write_blocks(target, sources, synced, problems);
    for (const std::string& problem : problems) say(std::string(tool) + problem);
    // Must come before the loop below: when the blocks have faults, `synced.changes` is empty and
    // can't be indexed.
    if (!written) return 1;
    for (std::size_t s = 0; s < reads.size(); ++s) {
        tell_source(target, reads[s], synced.changes[s]);
        // Adds the blocks kept for a crowded day, which are known only once the file has been
        // composed.
        anything_left_out |= synced.changes[s].kept;
    }
    return anything_left_out ? 1 : 0;
}

} // namespace nivex::tools
