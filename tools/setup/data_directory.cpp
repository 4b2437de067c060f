// The data directory: the month files, the guide, the personal file and the
// stamp; moved along when the greeting moves, and taken out again.
#include "platform/atomic_write.hpp"
#include "platform/directory_lock.hpp"
#include "platform/file_system.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/setup/setup.hpp"
#include "tools/write/event_file_writer.hpp"

#include <algorithm>
#include <array>

namespace nivex::tools::setup {

namespace {

using platform::EntryKind;

// Both tables are read with the same month index, 0 for January, so their order must agree.
constexpr std::array<std::string_view, 12> months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 12> month_names{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr std::string_view guide_name = "NIVEX.DOC";

// The title line of a month file of the user's own.
std::string own_month_title(std::size_t month) {
    return "My own dates in " + std::string(month_names[month]) +
           " (without the bundled history)\n";
}

// The reason for a failed read is dropped, and the result is then empty, as it is for an empty
// file.
std::string text_of(const std::string& path) {
    std::string text;
    std::string why;
    return platform::read_whole_file(path, text, why) ? text : std::string{};
}

bool is_plain_file(const std::string& path) {
    return platform::entry_status(path).kind == EntryKind::file;
}

// The whole text must match, byte for byte, so one changed character makes a file the user's own.
// A link does not count, even when it leads to the same text.
bool holds(const std::string& path, const std::string& text) {
    return is_plain_file(path) && text_of(path) == text;
}

// The entry the program opens for `name` in `dir`: its path, or empty.
std::string entry_in(const std::string& dir, std::string_view name) {
    // Any result of opened_entry but 1 counts as no entry. The path is built from the name found
    // on disk, which callers must go on using instead of the name they asked for.
    std::string found;
    std::string why;
    return platform::opened_entry(dir + "/", name, found, why) == 1 ? dir + "/" + found
                                                                    : std::string{};
}

std::string link_text(const std::string& path) {
    std::string target;
    return platform::read_link(path, target) ? target : std::string{};
}

// What setup writes as a personal file: the starter, or the fuller example
// that an earlier setup wrote.
bool is_starter(const Context& context, const std::string& path) {
    // Without an installed directory there is nothing to compare with, and no file counts as a
    // starter.
    return !context.installed.empty() &&
           (holds(path, text_of(context.installed + "/example/starter.own")) ||
            holds(path, text_of(context.installed + "/example/NIVEX.OWN")));
}

// A link to the installed file of that name, or one to such a file that has
// gone with an old install.
bool is_setup_link(const Context& context, const std::string& path, std::string_view name) {
    if (platform::entry_status(path).kind != EntryKind::link) return false;
    const std::string target = link_text(path);
    if (target == context.installed + "/" + std::string(name)) return true;
    // For a link that leads nowhere, the last part of its target must be exactly the name:
    // "/old/NIVEX.JAN" fits NIVEX.JAN, while "/old/MYNIVEX.JAN" does not, since no slash stands
    // before the name. A link to another file that still exists is the user's.
    return platform::followed_status(path).kind == EntryKind::none && target.ends_with(name) &&
           target.size() > name.size() && target[target.size() - name.size() - 1] == '/';
}

// Turns the outcome of a step into this code's 1 or 0 and puts `what` in front of the reason
// already in `why`. A dry run counts as done.
int act(const Context& context, int done, const std::string& what, std::string& why) {
    if (context.dry_run || done) return 1;
    why = what + ": " + why;
    return 0;
}

// With `over` an entry of that name is replaced by the link; without it the name is expected to be
// free. The step is told before the dry run returns, so that both kinds of run report the same.
int link_installed(const Context& context, const std::string& dir, std::string_view name, bool over,
                   std::string& why) {
    const std::string source = context.installed + "/" + std::string(name);
    const std::string path = dir + "/" + std::string(name);
    tell("links " + path + " to " + source);
    if (context.dry_run) return 1;
    const int done = over ? platform::replace_with_link(source, path, why)
                          : platform::make_link(source, path, why);
    return act(context, done, path + ": cannot make the link", why);
}

int write_own_month(const Context& context, const std::string& path, std::size_t month, bool linked,
                    std::string& why) {
    tell(linked ? "replaces the link " + path + " with a month file of your own"
                : "writes the month file " + path + ", a title line only");
    if (context.dry_run) return 1;
    // The link is removed first, so that the name is free for the new file and no write can go
    // through the link into the installed month file.
    if (linked && !platform::remove_entry(path, why)) return act(context, 0, path, why);
    const int done = make_event_file(path, own_month_title(month), why);
    return act(context, done, path + ": cannot write it", why);
}

// Brings one month file to the kind that `own_only` asks for, but changes only what setup itself
// would have made: nothing there, a link to the installed file, or a file with the title line
// alone. Whatever else is found, such as a month file with dates or a link to another place, is
// kept.
int prepare_month(const Context& context, std::size_t month, std::string& why) {
    const std::string name = "NIVEX." + std::string(months[month]);
    const std::string found = entry_in(context.data, name);
    const std::string path = found.empty() ? context.data + "/" + name : found;
    // Only a link whose text is exactly the installed path counts as setup's here; one left by an
    // install elsewhere is kept as the user's.
    const bool linked = !found.empty() && platform::entry_status(found).kind == EntryKind::link &&
                        link_text(found) == context.installed + "/" + name;
    const bool own = !found.empty() && holds(found, own_month_title(month));
    // A switch to own files replaces a missing month or setup's link. A file that holds just the
    // title is already right and falls through to be kept.
    if (context.own_only && !own && (found.empty() || linked))
        return write_own_month(context, path, month, linked, why);
    if (!context.own_only && !linked && (found.empty() || own)) {
        // Tested before linking, in a dry run too, so that no link is made to a month file that is
        // not there.
        if (!is_plain_file(context.installed + "/" + name)) {
            why = context.installed + "/" + name + ": not installed";
            return 0;
        }
        return link_installed(context, context.data, name, own, why);
    }
    tell("keeps the month file " + path);
    return 1;
}

// The guide is optional: if it is not installed, this step succeeds without a word, unlike a
// missing month file. Any entry already there is kept, whatever it holds.
int prepare_guide(const Context& context, std::string& why) {
    if (!is_plain_file(context.installed + "/" + std::string(guide_name))) return 1;
    const std::string found = entry_in(context.data, guide_name);
    if (!found.empty()) {
        tell("keeps the guide " + found);
        return 1;
    }
    return link_installed(context, context.data, guide_name, false, why);
}

int write_starter(const Context& context, std::string& why) {
    const std::string starter = context.installed + "/example/starter.own";
    std::string text;
    // The starter is read before the dry run returns, so that a dry run also finds out when it is
    // not installed.
    if (!platform::read_whole_file(starter, text, why)) {
        why = starter + ": the starter personal file is not installed";
        return 0;
    }
    const std::string path = context.data + "/NIVEX.OWN";
    tell("writes the personal file " + path + ", a title and a guide to its lines");
    if (context.dry_run) return 1;
    const int done = make_event_file(path, text, why);
    return act(context, done, path + ": cannot write it", why);
}

// The user's dates go where the greeting now reads, by a rename or, across
// file systems, a copy that replaces the starter before the old goes.
int move_personal(const Context& context, const std::string& from, const std::string& to,
                  std::string& why) {
    tell("moves your personal file " + from + " to " + to);
    if (context.dry_run) return 1;
    // Both locks are held by these handles until the function returns, so they cover the rename as
    // well as the copy.
    platform::FileHandle old_lock;
    platform::FileHandle new_lock;
    if (platform::lock_directory(platform::directory_of(from), old_lock, why) != 1 ||
        platform::lock_directory(context.data, new_lock, why) != 1) {
        why = from + ": cannot lock it for the move" + (why.empty() ? "" : ": " + why);
        return 0;
    }
    if (platform::rename_entry(from, to, why)) return 1;
    std::string text;
    // The old file is removed only after the new one is written in full. A failure before that
    // leaves the dates where they were, and a failed removal leaves them in both places.
    if (!platform::read_whole_file(from, text, why) ||
        !platform::write_file_at_once(to, text, platform::Existing::replace, why) ||
        !platform::remove_entry(from, why)) {
        why = from + ": cannot move it: " + why;
        return 0;
    }
    return 1;
}

// Decides between the personal file of the directory the greeting read before and the one in the
// new directory. Dates are moved only over nothing or over a starter; when both files hold dates,
// neither is touched. An old starter is not worth moving, so the new directory then keeps its own
// file or gets a fresh starter.
int prepare_personal(const Context& context, std::string& why) {
    const std::string found = entry_in(context.data, "NIVEX.OWN");
    const bool moving = !context.noted.empty() && context.noted != context.data;
    const std::string old = moving ? entry_in(context.noted, "NIVEX.OWN") : std::string{};
    // Only a regular file is moved. A link in the old directory is left alone.
    if (!old.empty() && is_plain_file(old) && !is_starter(context, old)) {
        if (found.empty() || is_starter(context, found))
            return move_personal(context, old, found.empty() ? context.data + "/NIVEX.OWN" : found,
                                 why);
        tell("keeps your personal file " + found + ", which nivex now reads; your other one, " +
             old + ", stays where it is");
        return 1;
    }
    if (!found.empty()) {
        tell("keeps the personal file " + found);
        return 1;
    }
    return write_starter(context, why);
}

int prepare_stamp(const Context& context, std::string& why) {
    const std::string found = entry_in(context.data, "NIVEX.EXE");
    if (!found.empty()) {
        tell("keeps the stamp " + found);
        return 1;
    }
    const std::string path = context.data + "/NIVEX.EXE";
    tell("creates the stamp " + path + ", dated 1 January 2000");
    if (context.dry_run) return 1;
    platform::PendingFile pending;
    std::size_t failed = 0;
    // The file gets its old date while it is still pending and its name last, so the stamp never
    // appears under its name with today's date. Each step runs only if the one before it
    // succeeded.
    const int done = platform::prepare_file(path, "", platform::Existing::keep, pending, why) &&
                     platform::set_time_long_ago(pending.file) &&
                     platform::name_files({&pending, 1}, why, failed);
    return act(context, done, path + ": cannot create it", why);
}

// One thing that setup made in a data directory: removed, or kept with the
// reason. 1 when removed.
int take(const Context& context, const std::string& path, const std::string& what,
         std::string& why) {
    // A failure is -1 and not 0, because the callers keep 0 for a thing that was not there or not
    // setup's to remove.
    return remove_told(context, path, "removes " + what + path, why) ? 1 : -1;
}

int clean_months(const Context& context, const std::string& dir, int& removed, std::string& why) {
    for (std::size_t month = 0; month < months.size(); ++month) {
        const std::string name = "NIVEX." + std::string(months[month]);
        const std::string found = entry_in(dir, name);
        if (found.empty()) continue;
        int result = 0;
        // Either form is taken, whatever `own_only` says now, since an earlier run may have chosen
        // the other one.
        if (is_setup_link(context, found, name))
            result = take(context, found, "the link ", why);
        else if (holds(found, own_month_title(month)))
            result = take(context, found, "the month file ", why);
        else
            tell("keeps the month file " + found + ": nivex-setup did not make it so");
        // Stops at the first removal that fails; the months before it are already gone and
        // counted.
        if (result < 0) return 0;
        removed += result;
    }
    return 1;
}

int clean_others(const Context& context, const std::string& dir, int& removed, std::string& why) {
    const std::string guide = entry_in(dir, guide_name);
    const std::string own = entry_in(dir, "NIVEX.OWN");
    const std::string stamp = entry_in(dir, "NIVEX.EXE");
    const std::string lock = dir + "/.nivex.lock";
    // One result each for the guide, the personal file, the stamp and the lock file. They start at
    // 0, so what is skipped adds nothing to the count. All four are tried before a failure is
    // returned.
    std::array<int, 4> results{};
    if (!guide.empty() && is_setup_link(context, guide, guide_name))
        results[0] = take(context, guide, "the link ", why);
    if (!own.empty() && is_starter(context, own))
        results[1] = take(context, own, "the personal file ", why);
    else if (!own.empty())
        tell("keeps the personal file " + own + ": it holds dates of your own");
    const platform::EntryStatus stamp_status = platform::entry_status(stamp);
    // Setup's stamp is empty, so an entry of that name with any content is kept.
    if (!stamp.empty() && stamp_status.kind == EntryKind::file && stamp_status.size == 0)
        results[2] = take(context, stamp, "the stamp ", why);
    else if (!stamp.empty())
        tell("keeps " + stamp + ": not an empty stamp");
    const platform::EntryStatus lock_status = platform::entry_status(lock);
    // The lock file is looked for under its exact name, and only an empty regular file is taken.
    if (lock_status.kind == EntryKind::file && lock_status.size == 0)
        results[3] = take(context, lock, "the lock file ", why);
    for (const int result : results) {
        if (result < 0) return 0;
        removed += result;
    }
    return 1;
}

int entries_in(const std::string& dir) {
    std::vector<std::string> names;
    std::string why;
    platform::list_directory(dir, names, why);
    return static_cast<int>(names.size());
}

} // namespace

// With no personal file yet, this is the path where write_starter would put one.
std::string personal_file_in(const std::string& dir) {
    const std::string found = entry_in(dir, "NIVEX.OWN");
    return found.empty() ? dir + "/NIVEX.OWN" : found;
}

// Stops at the first step that fails and leaves the earlier ones in place. Running it again is
// fine, since each step keeps what it finds already done.
int prepare_data_directory(const Context& context, std::string& why) {
    if (platform::is_directory(context.data)) {
        tell("keeps the data directory " + context.data);
    } else {
        tell("creates the data directory " + context.data);
        if (!context.dry_run && !platform::make_directories(context.data, why)) return 0;
    }
    // When the data directory is the installed one, links would point at themselves, so the months
    // and the guide are left out and only the personal file and the stamp are prepared.
    if (platform::canonical_path(context.data) == context.installed) {
        tell("keeps the month files in " + context.data + ": they are installed there");
    } else {
        for (std::size_t month = 0; month < months.size(); ++month)
            if (!prepare_month(context, month, why)) return 0;
        if (!prepare_guide(context, why)) return 0;
    }
    return prepare_personal(context, why) && prepare_stamp(context, why);
}

int clean_data_directory(const Context& context, const std::string& dir, bool moving,
                         std::string& why) {
    // A directory that has gone needs no cleaning, and the installed one must not lose its own
    // month files.
    if (!platform::is_directory(dir) || platform::canonical_path(dir) == context.installed)
        return 1;
    // Counted before anything is removed, to be compared with `removed` below: with 16 entries and
    // 15 removed, one is the user's and the directory stays.
    const int entries = entries_in(dir);
    int removed = 0;
    if (!clean_months(context, dir, removed, why) || !clean_others(context, dir, removed, why))
        return 0;
    const bool made =
        std::find(context.made.begin(), context.made.end(), dir) != context.made.end();
    // When the greeting only moves elsewhere, a directory that is not noted as made by setup
    // stays, even if it is now empty.
    if (moving && !made) return 1;
    if (removed < entries) {
        tell("keeps the data directory " + dir + ": files of yours are left in it");
        return 1;
    }
    tell("removes the data directory " + dir);
    if (context.dry_run || platform::remove_directory(dir, why)) return 1;
    why = dir + ": cannot remove the directory: " + why;
    return 0;
}

} // namespace nivex::tools::setup
