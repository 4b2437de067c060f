// The order of a set-up and of a removal.
#include "platform/accounts.hpp"
#include "platform/atomic_write.hpp"
#include "platform/directory_lock.hpp"
#include "platform/file_system.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/escape.hpp"
#include "tools/setup/setup.hpp"

#include <algorithm>
#include <cstdio>

namespace nivex::tools::setup {

namespace {

using platform::EntryKind;

// Carries out a set-up or a removal as a chain of steps, in which the first one to return 0 stops
// the rest and leaves its reason in `why`. set_up chooses the start-up files, makes its checks
// before it changes anything, and then goes from leftovers and notes to the data directory, the
// greeting and the daily sync. take_out starts with the greeting and the sync, cleans the data
// directories after them and removes the notes last, since those tell a repeated run where to
// look. A dry run takes the same path and prints the same kind of lines, but the steps here skip
// the change itself.
bool reads_bashrc(const std::string& path) {
    std::string text;
    std::string why;
    if (!platform::read_whole_file(path, text, why)) return false;
    for (std::string_view line : split_lines(text).lines) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.starts_with('#') && line.find(".bashrc") != std::string_view::npos) return true;
    }
    return false;
}

// A file that is missing or cannot be read counts as holding no block.
bool holds_block(const std::string& path) {
    std::string text;
    std::string why;
    return platform::read_whole_file(path, text, why) && !find_blocks(split_lines(text)).empty();
}

// Adds the questions about files to the facts that main.cpp gathered, as functions, so that
// choose_startup_files can ask about whichever paths it considers.
HomeFacts facts_of(const Context& context) {
    HomeFacts facts = context.facts;
    facts.exists = [](const std::string& path) {
        // The entry itself is asked for, without following it, so a link counts as existing even
        // when its target is gone.
        return platform::entry_status(path).kind != EntryKind::none;
    };
    facts.reads_bashrc = reads_bashrc;
    facts.holds_block = holds_block;
    return facts;
}

// What a user of another shell can add by hand.
void tell_by_hand(const Context& context) {
    say("To have the greeting in it, add to the file that it reads at each interactive start:");
    say("- a command nivex that runs, with its arguments:");
    say("    /bin/sh -c " + sh_quote(in_data_directory) + " nivex " + sh_quote(context.data) + " " +
        sh_quote(context.program) + " ARGUMENTS...");
    say("- when the shell is interactive with a terminal on its input and output: nivex ONCE");
    say("and run nivex-setup once from sh for the data directory: SHELL=/bin/sh nivex-setup");
}

// Only looks and plans, so that set_up can still say "nothing changed" when it fails. `plans` is
// filled last, once the sync has passed its check.
int checks(const Context& context, const StartupChoice& choice, std::vector<GreetingPlan>& plans,
           std::string& why) {
    // A directory that does not exist yet passes, since prepare_data_directory comes later; a file
    // in its place does not.
    const platform::EntryStatus data = platform::followed_status(context.data);
    if (data.kind != EntryKind::none && data.kind != EntryKind::directory) {
        why = context.data + ": exists and is no directory";
        return 0;
    }
    // Where it cannot be listed, a personal file in another case cannot be told from none.
    std::vector<std::string> names;
    if (data.kind == EntryKind::directory && !platform::list_directory(context.data, names, why)) {
        why = context.data + ": cannot list the directory: " + why;
        return 0;
    }
    // Compared in canonical form, so a link that leads to the installed month files is refused as
    // well.
    if (context.own_only && platform::canonical_path(context.data) == context.installed) {
        why = context.data + ": the bundled month files are installed there; give another "
                             "directory for your own dates only";
        return 0;
    }
    return check_sync(context, why) && plan_greeting(context, choice, plans, why);
}

// The directories setup made, this run's among them when it makes it.
std::vector<std::string> made_with(const Context& context, bool created) {
    // A directory that was there before the run is not added, so the list does not claim it. One
    // that is listed already, say because the user deleted it and setup makes it again, is not
    // listed twice.
    std::vector<std::string> made = context.made;
    if (created && std::find(made.begin(), made.end(), context.data) == made.end())
        made.push_back(context.data);
    return made;
}

// Notes for the user's shell that setup cannot write itself.
void tell_notes(const Context& context, const StartupChoice& choice) {
    for (const std::string& note : choice.notes) tell("note: " + note);
    // From /home/ann/.local/bin/nivex this gives /home/ann/.local, and the functions are looked
    // for in its share/zsh/site-functions. The slash added to the home below keeps /home/annex
    // from passing for a folder in /home/ann.
    const std::string prefix = platform::directory_of(platform::directory_of(context.program));
    const std::string functions = prefix + "/share/zsh/site-functions";
    if (context.shell.ends_with("zsh") && prefix.starts_with(context.home + "/") &&
        platform::is_directory(functions))
        tell("note: for completion in zsh, put this line before compinit in your .zshrc: "
             "fpath+=(" +
             sh_quote(functions) + ")");
}

int write_data_dir_note(const Context& context, std::string& why) {
    const std::string note = context.config + "/data-dir";
    // Compares with the note as read at the start of the run; when the name is the same, the file
    // is not written again.
    if (context.noted == context.data) {
        tell("keeps the data directory's name in " + note);
        return 1;
    }
    tell("writes the data directory's name to " + note);
    if (context.dry_run) return 1;
    if (platform::make_directories(context.config, why) &&
        platform::write_file_at_once(note, context.data + "\n", platform::Existing::replace, why))
        return 1;
    why = note + ": cannot write it: " + why;
    return 0;
}

int write_made_note(const Context& context, const std::vector<std::string>& made,
                    std::string& why) {
    const std::string note = context.config + "/made";
    std::string text;
    // One name a line, which read_notes relies on; build_context has refused a data directory
    // whose name holds a line end. An empty list removes the file instead of leaving an empty one.
    for (const std::string& dir : made) text += dir + "\n";
    const int done =
        made.empty()
            ? platform::remove_entry(note, why)
            : platform::make_directories(context.config, why) &&
                  platform::write_file_at_once(note, text, platform::Existing::replace, why);
    if (done) return 1;
    why = note + ": cannot write it: " + why;
    return 0;
}

// Noted before the directory is made, so that a run stopped in between
// still knows it for setup's.
int note_made(const Context& context, const std::vector<std::string>& made, std::string& why) {
    if (made == context.made) return 1;
    tell("notes the data directories it made in " + context.config + "/made");
    return context.dry_run || write_made_note(context, made, why);
}

// An old directory that is gone is no longer of setup's: bookkeeping once
// its removal has been told.
int forget_gone(const Context& context, const std::vector<std::string>& made, std::string& why) {
    std::vector<std::string> left = made;
    // With /a and /b listed, a move from /a to /b whose cleaning removed /a leaves only /b. An old
    // directory that still exists stays listed, so a later removal visits it again.
    std::erase_if(left, [&](const std::string& dir) {
        return dir != context.data && !platform::is_directory(dir);
    });
    return context.dry_run || left == made || write_made_note(context, left, why);
}

int remove_note(const Context& context, const std::string& note, std::string& why) {
    return platform::entry_status(note).kind == EntryKind::none ||
           remove_told(context, note, "removes " + note, why);
}

// Every data directory that setup may have made or used.
std::vector<std::string> data_directories(const Context& context) {
    // The directory of this run is added only when it was named; otherwise it is the noted or the
    // standard one, which are in the list anyway. Names are compared as text and the first of
    // equal ones keeps its place.
    std::vector<std::string> dirs = context.made;
    for (const std::string& dir :
         {context.named.empty() ? std::string{} : context.data, context.noted, context.standard})
        if (!dir.empty()) dirs.push_back(dir);
    std::vector<std::string> unique;
    for (const std::string& dir : dirs)
        if (std::find(unique.begin(), unique.end(), dir) == unique.end()) unique.push_back(dir);
    return unique;
}

// Temporary names of setup's own and of earlier setups: beside a start-up
// file, in the data directory (a second hard link of the personal file
// among them), and in the notes' folder.
bool is_leftover(std::string_view name) {
    static constexpr std::string_view ours[] = {
        ".bashrc",         ".bash_profile", ".bash_login", ".profile",
        ".zshrc",          ".kshrc",        ".mkshrc",     ".tcshrc",
        ".cshrc",          "data-dir",      "made",        "nivex.fish",
        "NIVEX.EXE",       "NIVEX.OWN",     "sync",        "nivex-sync.service",
        "nivex-sync.timer"};
    if (name.find(".nivex-setup.") != std::string_view::npos || name.ends_with(".nivex-link"))
        return true;
    constexpr std::string_view pending = ".nivex-new";
    if (!name.starts_with('.') || !name.ends_with(pending)) return false;
    // ".data-dir.nivex-new" has 19 characters, and 19 - 1 - 10 leaves the 8 of "data-dir". A
    // start-up file brings its own dot, so .bashrc is found in "..bashrc.nivex-new". For the bare
    // name ".nivex-new" the length wraps round to a huge number, substr gives "nivex-new", and
    // that is not in the list.
    const std::string_view file = name.substr(1, name.size() - 1 - pending.size());
    return std::find(std::begin(ours), std::end(ours), file) != std::end(ours);
}

// Where a stopped run may have left temporaries of its own besides the data
// directory: beside the start-up files given, the notes and the fish file.
int remove_leftovers_beside(const Context& context, std::vector<std::string> dirs,
                            std::string& why) {
    dirs.push_back(context.config);
    dirs.push_back(platform::directory_of(context.config) + "/fish/conf.d");
    // unique drops only neighbours that are equal, so the sort has to come first. Start-up files
    // often share the home directory, which would otherwise be searched several times.
    std::sort(dirs.begin(), dirs.end());
    dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
    for (const std::string& dir : dirs)
        if (!remove_leftovers(context, dir, why)) return 0;
    return 1;
}

} // namespace

void tell(const std::string& line) {
    std::fputs((escaped(line) + "\n").c_str(), stdout);
}

int remove_told(const Context& context, const std::string& path, const std::string& said,
                std::string& why) {
    // Told before the attempt, so that after a failure the last line printed shows which step it
    // was.
    tell(said);
    if (context.dry_run || platform::remove_entry(path, why)) return 1;
    why = path + ": cannot remove it: " + why;
    return 0;
}

int remove_leftovers(const Context& context, const std::string& dir, std::string& why) {
    std::vector<std::string> names;
    // A directory that is missing or cannot be listed counts as done, and its reason is dropped;
    // only a leftover that cannot be removed stops the run.
    if (!platform::is_directory(dir) || !platform::list_directory(dir, names, why)) {
        why.clear();
        return 1;
    }
    // The tools that write the personal file keep out meanwhile.
    platform::FileHandle lock;
    // Locks only where the lock file exists already, and goes on even if the lock cannot be had.
    // The handle keeps it until the function returns.
    if (!context.dry_run && platform::entry_status(dir + "/.nivex.lock").kind == EntryKind::file)
        platform::lock_directory(dir, lock, why);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        const platform::EntryStatus status = platform::entry_status(path);
        // The name alone is not enough: the entry must also belong to this user and be a file or a
        // link, so a directory with such a name stays.
        if (!is_leftover(name) || status.owner != platform::effective_user() ||
            (status.kind != EntryKind::file && status.kind != EntryKind::link))
            continue;
        if (!remove_told(context, path,
                         "removes " + path + ", left behind by a run that was stopped", why))
            return 0;
    }
    // The attempt to lock may have left a reason behind, though the step succeeded.
    why.clear();
    return 1;
}

int set_up(const Context& context, std::string& why) {
    StartupChoice choice;
    // `why` stays empty on this way out because the message is printed here, and failed then adds
    // nothing.
    if (!choose_startup_files(context.shell, facts_of(context), choice)) {
        say(std::string(program_name) + ": " + context.shell +
            ": a login shell that it cannot set up; nothing changed");
        tell_by_hand(context);
        return 0;
    }
    std::vector<GreetingPlan> plans;
    if (!checks(context, choice, plans, why)) {
        why += "; nothing changed";
        return 0;
    }
    std::vector<std::string> folders;
    for (const GreetingPlan& plan : plans) folders.push_back(platform::directory_of(plan.target));
    if (!remove_leftovers_beside(context, folders, why)) return 0;
    // Asked before prepare_data_directory, after which the answer would no longer show who made
    // the directory.
    const bool created = !platform::is_directory(context.data);
    const bool moving = !context.noted.empty() && context.noted != context.data;
    const std::vector<std::string> made = made_with(context, created);
    // The order lets a stopped run be taken up again. The new directory is listed as made before
    // it exists, and the old one is cleaned only once the new one is ready. The name in data-dir
    // changes after that: moving from /a to /b, a run stopped while cleaning /a still finds /a
    // noted, and the next one cleans it again. The greeting and the sync come last, when the
    // directory they use is in place.
    if (!remove_leftovers(context, context.data, why) || !note_made(context, made, why) ||
        !prepare_data_directory(context, why) ||
        (moving && !clean_data_directory(context, context.noted, true, why)) ||
        !write_data_dir_note(context, why) || !forget_gone(context, made, why) ||
        !put_greeting(context, plans, choice.fish, why) || !put_sync(context, why))
        return 0;
    tell_notes(context, choice);
    return 1;
}

// Looks beside the start-up files of every shell known to every_startup_file, not just the login
// shell's, which may have changed since the set-up.
int take_out(const Context& context, std::string& why) {
    std::vector<std::string> folders;
    for (const std::string& file : every_startup_file(context.facts))
        folders.push_back(platform::directory_of(file));
    if (!remove_leftovers_beside(context, folders, why) || !remove_greeting(context, why) ||
        !remove_sync(context, why))
        return 0;
    // The greeting and the sync are gone by now, so no new shell or daily job starts nivex through
    // them in a directory that is being cleaned.
    for (const std::string& dir : data_directories(context))
        if (!remove_leftovers(context, dir, why) || !clean_data_directory(context, dir, false, why))
            return 0;
    // Had these gone earlier, a removal that failed halfway could not find the data directories
    // when it is run again.
    if (!remove_note(context, context.config + "/data-dir", why) ||
        !remove_note(context, context.config + "/made", why) ||
        !remove_note(context, context.config + "/sync", why))
        return 0;
    // Failing to remove the folder is no failure of the removal: the result is ignored and `why`
    // cleared.
    if (!context.dry_run) platform::remove_directory(context.config, why);
    why.clear();
    return 1;
}

} // namespace nivex::tools::setup
