// The greeting's block in the start-up files, and the fish file.
#include "platform/accounts.hpp"
#include "platform/atomic_write.hpp"
#include "platform/commands.hpp"
#include "platform/file_system.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/common/escape.hpp"
#include "tools/setup/blocks.hpp"
#include "tools/setup/setup.hpp"

#include <algorithm>

namespace nivex::tools::setup {

namespace {

using platform::EntryKind;

// Cut at the first CR, which the lines of a file with CR LF ends still carry.
std::string shown(std::string_view line) {
    return escaped(line.substr(0, line.find('\r')));
}

// The file that a start-up file is written through: itself, or what a link
// in the home leads to.
int resolve(const Context& context, const std::string& file, std::string& target,
            std::string& why) {
    target = file;
    if (platform::entry_status(file).kind != EntryKind::link) return 1;
    if (platform::followed_status(file).kind == EntryKind::none) {
        why = file + ": a link that leads nowhere; make it lead to a file or remove it";
        return 0;
    }
    // The slash after each home matters: without it a target in "/home/ab" would pass as inside
    // "/home/a". Both spellings of the home are tried because the canonical path has its links
    // resolved, while context.home may not.
    target = platform::canonical_path(file);
    if (target.starts_with(context.home + "/") || target.starts_with(context.real_home + "/"))
        return 1;
    why = file + ": a link out of the home directory; add the greeting to " + target + " yourself";
    return 0;
}

// A file that setup may rewrite: the user's own regular file, with one
// name, that a rename can replace.
int check_target(const std::string& target, std::string& why) {
    // `why` must be empty on entry, since the result is read from it at the end. A file that does
    // not exist yet passes. When several reasons hold, the first in the chain is given.
    const platform::EntryStatus status = platform::entry_status(target);
    if (status.kind == EntryKind::none) return 1;
    const std::string reason = platform::why_not_replaceable(target);
    if (status.kind != EntryKind::file)
        why = target + ": not a regular file";
    else if (status.owner != platform::effective_user())
        why = target + ": belongs to " + platform::user_name(status.owner) +
              ", not to the user who runs nivex-setup";
    else if (platform::is_mount_point(target))
        why = target + ": a mount point, which no rename can replace";
    else if (!reason.empty())
        why = target + ": " + reason;
    return why.empty();
}

// The returned function refers to `context` and does not copy it, so it must not outlive it.
RunCommand commands_for(const Context& context) {
    return [&context](const std::vector<std::string>& argv, std::string_view input,
                      std::string& out, std::string& err) {
        return platform::run_command(argv, context.home, input, out, err);
    };
}

// Works out one file's new text and has it checked against the shell, without writing anything. A
// file that does not exist leaves `before` empty.
int plan_one(const Context& context, const StartupChoice& choice, const std::string& file,
             GreetingPlan& plan, std::string& why) {
    plan.file = file;
    if (!resolve(context, file, plan.target, why) || !check_target(plan.target, why)) return 0;
    plan.exists = platform::entry_status(plan.target).kind != EntryKind::none;
    if (plan.exists && !platform::read_whole_file(plan.target, plan.before, why)) {
        why = plan.target + ": cannot read it: " + why;
        return 0;
    }
    const std::vector<std::string> lines =
        greeting_lines(choice.syntax, context.program, context.data);
    // The block goes into the text in memory first, so the check below sees the whole file as it
    // would be written, and a file where the shell would not reach the block is refused while it
    // is still unchanged.
    plan.edit = put_block(plan.before, plan.exists, lines);
    const std::string unread =
        why_block_unread(context.shell, choice.syntax, plan.edit.text,
                         end_line_number(plan.edit.text), commands_for(context));
    if (unread.empty()) return 1;
    why = file + ": " + unread;
    return 0;
}

// The fish directory is taken to lie beside context.config: with "/h/.config/nivex" the path is
// "/h/.config/fish/conf.d/nivex.fish". Fish reads the files in conf.d by itself, so no start-up
// file needs a block for it.
std::string fish_path(const Context& context) {
    return platform::directory_of(context.config) + "/fish/conf.d/nivex.fish";
}

// Only the first line is compared, so a file of setup's that was edited further down still counts
// as setup's and may be replaced or removed.
bool written_by_setup(const std::string& path) {
    std::string text;
    std::string why;
    return platform::read_whole_file(path, text, why) &&
           text.substr(0, text.find('\n')) == fish_header;
}

// `exists` is what the caller saw earlier. It picks between replacing a file and making one that
// is expected to be new.
int write_text(const Context& context, const std::string& path, const std::string& text,
               bool exists, std::string& why) {
    if (context.dry_run) return 1;
    if (platform::write_file_at_once(
            path, text, exists ? platform::Existing::replace : platform::Existing::keep, why))
        return 1;
    why = path + ": cannot write it: " + why;
    return 0;
}

std::string what_changes(const Context& context, const GreetingPlan& plan) {
    // The order of the tests matters: an unchanged text is named first, and an update is what is
    // left when a block was there and the directory is the same.
    if (plan.edit.text == plan.before) return "keeps the greeting line in " + plan.file;
    if (find_blocks(split_lines(plan.before)).empty())
        return "adds the greeting line to " + plan.file;
    if (!context.noted.empty() && context.noted != context.data)
        return "moves the greeting line in " + plan.file + " from " + context.noted + " to " +
               context.data;
    return "updates the greeting line in " + plan.file;
}

} // namespace

// Plans and checks every file before put_greeting writes any, so that a refusal for the last one
// leaves the first unchanged. On failure `plans` may hold the files that passed, and must not be
// carried out.
int plan_greeting(const Context& context, const StartupChoice& choice,
                  std::vector<GreetingPlan>& plans, std::string& why) {
    for (const std::string& file : choice.files) {
        GreetingPlan plan;
        if (!plan_one(context, choice, file, plan, why)) return 0;
        plans.push_back(std::move(plan));
    }
    if (!choice.fish) return 1;
    const std::string fish = fish_path(context);
    const platform::EntryStatus status = platform::entry_status(fish);
    // The fish file gets no plan, only this check: it may be missing or setup's own, but not
    // someone else's or a link that leads nowhere.
    if (status.kind == EntryKind::link && platform::followed_status(fish).kind == EntryKind::none)
        why = fish + ": a link that leads nowhere; make it lead to a file or remove it";
    else if (status.kind != EntryKind::none && !written_by_setup(fish))
        why = fish + ": a file that nivex-setup did not write";
    return why.empty();
}

// Carries out what plan_greeting prepared, writing the planned text to the target and naming the
// start-up file itself in the messages. A file whose text would stay the same is not written at
// all.
int put_greeting(const Context& context, const std::vector<GreetingPlan>& plans, bool fish,
                 std::string& why) {
    for (const GreetingPlan& plan : plans) {
        tell(what_changes(context, plan));
        for (const std::string& line : plan.edit.kept)
            tell("moves a line of yours from inside the greeting's block in " + plan.file +
                 " to just after it: " + shown(line));
        if (plan.edit.text != plan.before &&
            !write_text(context, plan.target, plan.edit.text, plan.exists, why))
            return 0;
    }
    if (!fish) return 1;
    const std::string path = fish_path(context);
    const std::string text = fish_file(context.program, context.data);
    std::string before;
    const bool exists = platform::read_whole_file(path, before, why);
    // A failed read just means here that the file is to be made, so its reason must not be left
    // for the caller.
    why.clear();
    if (exists && before == text) {
        tell("keeps the greeting file " + path);
        return 1;
    }
    if (!exists)
        tell("writes the greeting file " + path);
    else if (!context.noted.empty() && context.noted != context.data)
        tell("moves the greeting in " + path + " from " + context.noted + " to " + context.data);
    else
        tell("updates the greeting file " + path);
    // The conf.d directory may not exist yet, even where fish is installed.
    if (!context.dry_run && !platform::make_directories(platform::directory_of(path), why))
        return 0;
    return write_text(context, path, text, exists, why);
}

// Goes through every start-up file that setup knows, not just those of the present choice, since
// an earlier run may have used another shell.
int remove_greeting(const Context& context, std::string& why) {
    std::vector<std::string> done;
    for (const std::string& file : every_startup_file(context.facts)) {
        if (platform::followed_status(file).kind != EntryKind::file) continue;
        std::string target;
        std::string text;
        if (!resolve(context, file, target, why)) return 0;
        // Two start-up files can lead to one target, as when one is a link to the other. In a dry
        // run, where the block stays in place, it would otherwise be reported twice.
        if (std::find(done.begin(), done.end(), target) != done.end()) continue;
        // A file without a block is passed over before check_target, so its owner or kind cannot
        // stop the removal.
        if (!platform::read_whole_file(target, text, why) ||
            find_blocks(split_lines(text)).empty()) {
            why.clear();
            continue;
        }
        if (!check_target(target, why)) return 0;
        done.push_back(target);
        const Edit edit = remove_blocks(text);
        tell("removes the greeting line from " + file);
        for (const std::string& line : edit.kept)
            tell("keeps a line of yours from inside the greeting's block in " + file + ": " +
                 shown(line));
        if (context.dry_run) continue;
        // The file itself goes only if setup made it and nothing but the block was in it;
        // otherwise the remaining text is written back.
        if (edit.delete_file ? !platform::remove_entry(target, why)
                             : !write_text(context, target, edit.text, true, why))
            return 0;
    }
    const std::string fish = fish_path(context);
    // Only a regular file is removed; a link of that name is left without a word.
    if (platform::entry_status(fish).kind != EntryKind::file) return 1;
    if (!written_by_setup(fish)) {
        tell("keeps " + fish + ": nivex-setup did not write it");
        return 1;
    }
    return remove_told(context, fish, "removes " + fish, why);
}

} // namespace nivex::tools::setup
