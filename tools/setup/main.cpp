// nivex-setup: sets up the daily greeting for the user who runs it, or takes
// it out again.
#include "platform/accounts.hpp"
#include "platform/commands.hpp"
#include "platform/environment.hpp"
#include "platform/file_system.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/common/command_line.hpp"
#include "tools/common/source_name.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/setup/blocks.hpp"
#include "tools/setup/setup.hpp"

#include <algorithm>
#include <cstdio>
#include <getopt.h>
#include <string>
#include <vector>

namespace nivex::tools::setup {

namespace {

// Gathers the options and the user's surroundings into one Context and hands it to set_up or
// take_out. The order in run matters: the command line first, then build_context, which settles
// the home, the installation, the notes of an earlier setup and the data directory, then a lock on
// the home directory, then zsh's own directory where it is needed, and last the work itself. A
// reason found between the command line and that last step goes through refused, which adds that
// nothing changed; a reason from the work itself goes through failed, which makes no such promise.
constexpr const char* usage_text =
    "Usage: nivex-setup [OPTION]... [DIRECTORY]\n"
    "Set up the NIVEX daily greeting for the user who runs it: the data directory\n"
    "DIRECTORY (by default the one set up before, else\n"
    "${XDG_DATA_HOME:-~/.local/share}/nivex) with the month files, a personal file\n"
    "NIVEX.OWN, the guide NIVEX.DOC and the stamp NIVEX.EXE, and the greeting in\n"
    "the start-up files of the login shell, which defines the shell function\n"
    "`nivex' and shows the report at the first interactive shell of each day.\n"
    "Nothing of the user's is changed. Prints one line for each thing it does or\n"
    "leaves alone.\n"
    "\n"
    "  -n, --dry-run      print what would be done and change nothing\n"
    "      --own-only     month files of the user's own, holding only a title line,\n"
    "                     instead of links to the bundled history\n"
    "      --sync=SOURCE  every day and at login, bring the dates of SOURCE (a\n"
    "                     folder that vdirsyncer keeps, or a .vcf or .ics file)\n"
    "                     into the personal file with nivex-import --sync, after\n"
    "                     a vdirsyncer sync; may be given more than once, and\n"
    "                     replaces the sources of an earlier setup\n"
    "      --remove       take out everything that nivex-setup added\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Exit status: 0 when everything is done, 1 when something failed or was\n"
    "refused, 2 for a wrong command line.\n";

int wrong_use(const std::string& problem) {
    return usage_error(program_name, problem);
}

// 1 when the run goes on; else 0 with the status to exit with in `status`
// (after --help, --version or a wrong command line).
int read_command_line(int argc, char** argv, Context& context, int& status) {
    // The letters o, r and s are missing from the short option string below, so these three work
    // only in their long form; -r on the command line ends in the default case.
    static constexpr option long_options[] = {{"dry-run", no_argument, nullptr, 'n'},
                                              {"own-only", no_argument, nullptr, 'o'},
                                              {"remove", no_argument, nullptr, 'r'},
                                              {"help", no_argument, nullptr, 'h'},
                                              {"version", no_argument, nullptr, 'V'},
                                              {"sync", required_argument, nullptr, 's'},
                                              {nullptr, 0, nullptr, 0}};
    // getopt prints nothing itself. The colon that starts the option string makes a missing
    // argument come back as ':' instead of '?', so option_problem can tell the two apart.
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":nhV", long_options, nullptr)) != -1;) {
        switch (c) {
        case 'n':
            context.dry_run = true;
            break;
        case 'o':
            context.own_only = true;
            break;
        case 'r':
            context.remove = true;
            break;
        case 's': {
            std::string why;
            // An empty name is the sign of failure here, with the reason in `why`.
            const std::string source = source_name(optarg, why);
            context.sync_named = true;
            if (source.empty()) {
                status = wrong_use(why);
                return 0;
            }
            // A source given twice is kept once, at its first place: a, b, a gives a, b.
            if (std::find(context.sync.begin(), context.sync.end(), source) == context.sync.end())
                context.sync.push_back(source);
            break;
        }
        case 'h':
            std::fputs(usage_text, stdout);
            status = 0;
            return 0;
        case 'V':
            std::printf("nivex-setup (NIVEX) %s\n", NIVEX_VERSION);
            status = 0;
            return 0;
        default:
            status = wrong_use(option_problem(c, argv));
            return 0;
        }
    }
    // getopt_long has moved the operands behind the options, so what is left from optind on is the
    // directories: for "nivex-setup dir --dry-run" argc is 3 and optind 2, which leaves one.
    if (argc - optind > 1)
        status = wrong_use("one directory at most");
    else if (argc - optind == 1 && argv[optind][0] == '\0')
        status = wrong_use("the directory is empty");
    else if (context.remove && context.own_only)
        status = wrong_use("--remove and --own-only together");
    else if (context.remove && context.sync_named)
        status = wrong_use("--remove and --sync together");
    else {
        // Kept as it was typed; build_context and refuse_for_root each pass it through absolute
        // before use.
        if (argc - optind == 1) context.named = argv[optind];
        return 1;
    }
    return 0;
}

// The root stays "/", while "/a//" becomes "/a". Paths are compared as plain strings and joined
// with "/" later, so a slash left at the end would make one directory look like two.
std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Only joins and trims: "." and ".." stay in the result, so "../x" given in /home/u becomes
// "/home/u/../x".
std::string absolute(const std::string& path) {
    if (path.starts_with('/')) return without_trailing_slashes(path);
    return without_trailing_slashes(platform::current_directory() + "/" + path);
}

// An absolute directory from the environment, else the fallback.
std::string directory_from(const char* variable, const std::string& fallback) {
    // Unset, empty and relative values are treated alike and give the fallback, which is returned
    // as it stands.
    const char* value = platform::environment_value(variable);
    return value && value[0] == '/' ? without_trailing_slashes(value) : fallback;
}

// What an earlier setup noted; a note that cannot be read notes nothing.
void read_notes(Context& context) {
    std::string text;
    std::string why;
    // write_data_dir_note ends the name with a line end, which is taken off here. A line end that
    // remains inside means more than one line, and then the whole note is ignored.
    if (platform::read_whole_file(context.config + "/data-dir", text, why)) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        if (text.starts_with('/') && text.find('\n') == std::string::npos) context.noted = text;
    }
    if (platform::read_whole_file(context.config + "/made", text, why)) {
        // One directory a line, as write_made_note writes them; empty and relative lines are
        // passed over. Strings are built from the views here because `text` is used again for the
        // next note.
        for (const std::string_view line : split_lines(text).lines)
            if (line.starts_with('/')) context.made.emplace_back(line);
    }
    if (platform::read_whole_file(context.config + "/sync", text, why)) {
        for (const std::string_view line : split_lines(text).lines)
            if (line.starts_with('/')) context.noted_sync.emplace_back(line);
    }
}

// Where this program and the files installed with it are.
int find_installation(Context& context, std::string& why) {
    std::string self;
    // The kernel's link names the program file itself, so the neighbours are found even when
    // nivex-setup was started through a symbolic link in another folder.
    if (!platform::read_link("/proc/self/exe", self)) {
        why = "cannot find its own directory";
        return 0;
    }
    const std::string bin = platform::directory_of(self);
    context.program = bin + "/nivex";
    context.importer = bin + "/nivex-import";
    const std::string installed = bin + "/" + NIVEX_SETUP_DATA_FROM_BIN;
    // Left empty when the directory is missing. The canonical form is what checks in run.cpp
    // compares the data directory with.
    if (platform::is_directory(installed)) context.installed = platform::canonical_path(installed);
    // A removal needs neither nivex nor the month files, so it still works once they have been
    // uninstalled.
    if (context.remove) return 1;
    if (platform::entry_status(context.program).kind == platform::EntryKind::none) {
        why = context.program + ": not installed beside " + program_name;
        return 0;
    }
    if (context.installed.empty()) {
        why = installed + ": the installed month files are not there";
        return 0;
    }
    return 1;
}

// The account's own shell comes first, and an empty one there means /bin/sh; SHELL is looked at
// only when the lookup fails.
std::string login_shell() {
    std::string shell;
    if (platform::login_shell(platform::effective_user(), shell))
        return shell.empty() ? "/bin/sh" : shell;
    const char* from_environment = platform::environment_value("SHELL");
    return from_environment && from_environment[0] ? from_environment : "/bin/sh";
}

// The nearest part of `path` that exists, and whose it is.
uid_t owner_of_nearest(std::string path) {
    // The path must be absolute, as the climb ends at "/" at the latest. With only /home/ann
    // there, /home/ann/.local/share gives the owner of /home/ann.
    for (;;) {
        const platform::EntryStatus status = platform::followed_status(path);
        if (status.kind != platform::EntryKind::none || path == "/") return status.owner;
        path = platform::directory_of(path);
    }
}

// Whatever root made under another user's directory would belong to root,
// and that user's own tools could then not write there.
int refuse_for_root(const Context& context, std::string& why) {
    if (platform::effective_user() != 0) return 1;
    // An empty path stands for a place that was not given and is skipped. HOME has been checked by
    // build_context before this runs.
    const std::pair<const char*, std::string> places[] = {
        {"HOME", context.home},
        {"XDG_CONFIG_HOME", directory_from("XDG_CONFIG_HOME", "")},
        {"XDG_DATA_HOME", directory_from("XDG_DATA_HOME", "")},
        {"the directory", context.named.empty() ? "" : absolute(context.named)}};
    for (const auto& [name, path] : places) {
        if (path.empty()) continue;
        const uid_t owner = owner_of_nearest(path);
        if (owner == 0) continue;
        // Only "the directory" starts with a t, so it is followed by a space, and the variables by
        // "=": "with HOME=/home/ann" but "with the directory /home/ann/x".
        const std::string user = platform::user_name(owner);
        why = "run as root with " + std::string(name) + (name[0] == 't' ? " " : "=") + path +
              ", whose files would then belong to root; run it as " +
              (user.empty() ? "the user whose home that is"
                            : user + " instead: su - " + user + " -c " + program_name);
        return 0;
    }
    return 1;
}

// The directory of the .zshrc that the user's zsh reads: it starts from the
// ZDOTDIR it inherits, which its start-up files may change.
int ask_zsh_directory(Context& context, std::string& why) {
    std::string out;
    std::string err;
    // Run with -c, zsh reads its .zshenv but not .zshrc, so a ZDOTDIR set there is seen. -r keeps
    // backslashes in the name as they are, and -- lets it begin with a dash.
    std::vector<std::string> command{"zsh", "-c", "print -r -- ${ZDOTDIR:-$HOME}"};
    const char* inherited = platform::environment_value("ZDOTDIR");
    if (inherited && inherited[0])
        command.insert(command.begin(), {"env", "ZDOTDIR=" + std::string(inherited)});
    std::string directory = context.home;
    // When zsh is missing or fails, the home directory stands, and so it does for an answer that
    // is no absolute path. Only the one line end that print adds is taken off, so a name that
    // itself ends in one is still refused.
    if (platform::run_command(command, context.home, "", out, err) == 0) {
        if (out.ends_with('\n')) out.pop_back();
        if (out.find('\n') != std::string::npos) {
            why = "ZDOTDIR, as zsh's start-up files set it, holds a line end, which no start-up "
                  "line can name";
            return 0;
        }
        if (out.starts_with('/')) directory = without_trailing_slashes(out);
    }
    context.facts.zsh_directory = directory;
    return 1;
}

// The first executable file of that name in a folder of PATH, else the fallback.
std::string on_path(const std::string& name, const std::string& fallback) {
    const char* path = platform::environment_value("PATH");
    for (std::string_view rest = path ? path : ""; !rest.empty();) {
        // Without a further colon find gives npos, and min turns that into the length of the rest.
        // For "/a:/b" the first turn takes "/a" and leaves "/b"; the second takes "/b" and empties
        // the rest, which ends the loop.
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string_view dir = rest.substr(0, colon);
        rest.remove_prefix(std::min(colon + 1, rest.size()));
        // Empty and relative entries depend on the current directory, while the result has to hold
        // wherever it is used later.
        if (!dir.starts_with('/')) continue;
        const std::string candidate = std::string(dir) + "/" + name;
        const platform::EntryStatus status = platform::followed_status(candidate);
        // One execute bit of the three is enough; whether it applies to this user is not asked.
        if (status.kind == platform::EntryKind::file && (status.mode & 0111)) return candidate;
    }
    return fallback;
}

// The steps build on one another: the root check needs the home, the notes are read from `config`,
// and the data directory depends on the notes. A failure leaves the context half filled, and run
// then gives up.
int build_context(Context& context, std::string& why) {
    const char* home = platform::environment_value("HOME");
    if (!home || home[0] != '/') {
        why = "HOME is not set to an absolute directory";
        return 0;
    }
    context.home = without_trailing_slashes(home);
    if (!platform::is_directory(context.home)) {
        why = context.home + ": the home directory does not exist";
        return 0;
    }
    context.real_home = platform::canonical_path(context.home);
    if (!refuse_for_root(context, why) || !find_installation(context, why)) return 0;
    const std::string config = directory_from("XDG_CONFIG_HOME", context.home + "/.config");
    context.config = config + "/nivex";
    context.units = config + "/systemd/user";
    // systemd makes this directory when it is the running init, so a systemd that is merely
    // installed does not count.
    context.systemd = platform::is_directory("/run/systemd/system");
    context.vdirsyncer = on_path("vdirsyncer", "/usr/bin/vdirsyncer");
    context.standard = directory_from("XDG_DATA_HOME", context.home + "/.local/share") + "/nivex";
    read_notes(context);
    // The argument wins over the note, and the note over the standard place. With /srv/dates noted
    // and no argument, the run stays with /srv/dates even if XDG_DATA_HOME has changed since.
    if (!context.named.empty())
        context.data = absolute(context.named);
    else
        context.data = context.noted.empty() ? context.standard : context.noted;
    if (context.data.find('\n') != std::string::npos) {
        why = "the data directory's name holds a line end, which no start-up line can name";
        return 0;
    }
    context.shell = login_shell();
    const char* env = platform::environment_value("ENV");
    context.facts.home = context.home;
    context.facts.env_file = env ? env : "";
    // Holds unless ask_zsh_directory replaces it, which run calls only for zsh users and removals.
    context.facts.zsh_directory = context.home;
    return 1;
}

int refused(const std::string& why) {
    say(std::string(program_name) + ": " + why + "; nothing changed");
    return 1;
}

// An empty `why` means that the message is out already, as when set_up meets a shell it cannot set
// up.
int failed(const std::string& why) {
    if (!why.empty()) say(std::string(program_name) + ": " + why);
    return 1;
}

int run(int argc, char** argv) {
    Context context;
    int status = 0;
    if (!read_command_line(argc, argv, context, status)) return status;
    std::string why;
    if (!build_context(context, why)) return refused(why);
    // One run at a time for a home directory, so that two write one block.
    platform::FileHandle lock;
    // The first try does not wait, so the message about waiting appears only when there is
    // something to wait for. 1 means locked, 0 that another holds it, and a negative result an
    // error described in `why`. The handle lives until run returns, which keeps the lock through
    // set_up or take_out; a dry run takes it too.
    int locked = platform::lock_directory_itself(context.home, 0, lock, why);
    if (locked == 0) {
        say(std::string(program_name) + ": waits for another nivex-setup at work in " +
            context.home);
        locked = platform::lock_directory_itself(context.home, 10, lock, why);
    }
    if (locked < 0) return refused(context.home + ": " + why);
    if (locked == 0) return refused("another nivex-setup is at work in " + context.home);
    // A removal asks zsh whatever the login shell is now, because the greeting may have been added
    // while it was zsh.
    const bool zsh = context.remove || context.shell.ends_with("/zsh") || context.shell == "zsh";
    if (zsh && !ask_zsh_directory(context, why)) return refused(why);
    if (context.remove) return take_out(context, why) ? 0 : failed(why);
    return set_up(context, why) ? 0 : failed(why);
}

} // namespace

} // namespace nivex::tools::setup

int main(int argc, char** argv) {
    return nivex::tools::tool_main(nivex::tools::setup::program_name, nivex::tools::setup::run,
                                   argc, argv);
}
