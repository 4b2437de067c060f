/*
 * Changes an event file in one locked round of reading, rewriting and writing back.
 * rewrite_event_file settles which file is meant, takes the lock of its directory and passes on to
 * rewrite_locked, which reads the file, lets the caller's rewriter make the new bytes and puts
 * them in place. add_to_event_file supplies a rewriter that merges entries and refuses overfull
 * days. make_event_file takes no lock and relies on Existing::keep instead. A refusal or failure
 * returns 0 with its reason told.
 */
#include "tools/write/event_file_writer.hpp"

#include "platform/atomic_write.hpp"
#include "platform/directory_lock.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"

namespace nivex::tools {

int take_write_lock(const std::string& dir, const std::string& subject, platform::FileHandle& lock,
                    std::string& problem) {
    std::string why;
    const int locked = platform::lock_directory(dir, lock, why);
    // Above 0 the lock is held, 0 means that another run has it, and below 0 taking it failed for
    // the reason in `why`.
    if (locked > 0) return 1;
    problem = subject + (locked == 0 ? ": another run is writing it; nothing written"
                                     : ": cannot take the lock " + why + "; nothing written");
    return 0;
}

namespace {

// The file rules: a file that may be replaced, and no larger than a tool
// reads. Why `bytes` may not become `target`, or empty when they may.
std::string write_refusal(const std::string& target, bool exists, std::string_view bytes) {
    if (exists) {
        std::string why = platform::why_not_replaceable(target);
        if (!why.empty()) return why;
    }
    // A result of exactly the largest size still passes.
    if (bytes.size() <= platform::largest_whole_file) return {};
    return std::string("the lines would make it ")
        .append(std::to_string(bytes.size()))
        .append(" bytes, more than the ")
        .append(std::to_string(platform::largest_whole_file >> 20))
        .append(" MiB the tools read");
}

int rewrite_locked(const std::string& path, const std::string& target, const Rewriter& rewriter,
                   std::vector<std::string>& problems) {
    // Another run may have made the file meanwhile.
    const bool exists = platform::names_a_file(target);
    std::string existing, why;
    if (exists && !platform::read_whole_file(target, existing, why)) {
        problems.push_back("cannot read " + path + ": " + why + "; nothing written");
        return 0;
    }
    // The files beside the name given, which a run reads with it.
    std::vector<EventFile> beside;
    if (!read_together_with(path, beside, why)) {
        problems.push_back("cannot count the lines of each day: " + why + "; nothing written");
        return 0;
    }
    Rewrite rewrite;
    // The rewriter gets a view of `existing` and a reference to `beside`, good only during this
    // call; what it keeps it must copy.
    if (!rewriter({existing, exists, beside}, rewrite, problems)) return 0;
    // Leaving the file alone counts as success, and the size and replacement rules are not asked.
    if (!rewrite.write) return 1;
    why = write_refusal(target, exists, rewrite.bytes);
    if (!why.empty()) {
        problems.push_back(path + ": " + why + "; nothing written");
        return 0;
    }
    // Replacing is allowed only for a file that was seen and read above; one that appears after
    // that test is not overwritten.
    const platform::Existing over = exists ? platform::Existing::replace : platform::Existing::keep;
    if (!platform::write_file_at_once(target, rewrite.bytes, over, why)) {
        problems.push_back("cannot write " + path + ": " + why);
        return 0;
    }
    return 1;
}

} // namespace

int rewrite_event_file(const std::string& path, const Rewriter& rewriter,
                       std::vector<std::string>& problems) {
    // Resolved before locking, because the lock belongs to the directory of the file written,
    // which for a symbolic link may not be the link's own.
    const std::string target = platform::names_a_file(path) ? platform::canonical_path(path) : path;
    platform::FileHandle lock;
    std::string problem;
    if (!take_write_lock(platform::directory_of(target), path, lock, problem)) {
        problems.push_back(problem);
        return 0;
    }
    return rewrite_locked(path, target, rewriter, problems);
}

int make_event_file(const std::string& path, std::string_view bytes, std::string& why) {
    why = write_refusal(path, false, bytes);
    // A refusal skips the write; otherwise `why` is left for the write to fill.
    return why.empty() && platform::write_file_at_once(path, bytes, platform::Existing::keep, why);
}

int add_to_event_file(const EventFileAddition& addition, const std::vector<ImportedEntry>& entries,
                      MergedFile& merged, std::vector<std::string>& problems) {
    const std::string& shown = addition.path;
    return rewrite_event_file(
        shown,
        [&](const FoundFile& found, Rewrite& rewrite, std::vector<std::string>& refusals) {
            // Set through the caller's reference, so the counts reach it even when nothing is
            // written.
            merged = merged_file(found.bytes, addition.kind, entries, addition.title);
            // With no new line `rewrite.write` stays false, and days already too full are no
            // reason to refuse.
            if (merged.added == 0) return 1;
            // The merged bytes stand for this file, so the days are counted as they would be after
            // the write.
            std::vector<EventFile> together{{shown, merged.bytes}};
            together.insert(together.end(), found.beside.begin(), found.beside.end());
            const std::vector<std::string> crowded = crowded_day_problems(together);
            for (const std::string& day : crowded) refusals.push_back(shown + ": " + day);
            if (!crowded.empty()) {
                refusals.push_back(shown + ": nothing written");
                return 0;
            }
            rewrite = {merged.bytes, true};
            return 1;
        },
        problems);
}

} // namespace nivex::tools
