#include "tools/setup/startup_files.hpp"

#include "tools/setup/blocks.hpp"

#include <algorithm>
#include <array>

namespace nivex::tools::setup {

namespace {

std::string_view base_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The file a ksh reads at each interactive start: $ENV when it names one
// plainly, else the shell's own default.
std::string ksh_file(const HomeFacts& facts, std::string_view fallback, StartupChoice& choice) {
    const std::string standard = facts.home + "/" + std::string(fallback);
    const std::string& env = facts.env_file;
    if (env.empty() || env == standard) return standard;
    if (env.starts_with(facts.home + "/") && env.find('$') == std::string::npos) return env;
    choice.notes.push_back("ENV names " + env +
                           ", which setup does not write; the greeting is in " + standard +
                           ", which the shell reads only while ENV is unset");
    return standard;
}

// tcsh reads ~/.tcshrc, or ~/.cshrc when there is none.
std::string csh_file(const HomeFacts& facts, bool tcsh) {
    const std::string tcshrc = facts.home + "/.tcshrc";
    const std::string cshrc = facts.home + "/.cshrc";
    if (facts.exists(tcshrc)) return tcshrc;
    if (facts.exists(cshrc)) return cshrc;
    return tcsh ? tcshrc : cshrc;
}

// bash: interactive shells read ~/.bashrc; a login shell only the first of
// three that exists, which then needs the block too unless it reads
// ~/.bashrc. None is made that would hide ~/.profile.
void bash_files(const HomeFacts& facts, StartupChoice& choice) {
    choice.files.push_back(facts.home + "/.bashrc");
    std::string login = facts.home + "/.profile";
    for (const std::string_view name : {".bash_profile", ".bash_login", ".profile"}) {
        if (!facts.exists(facts.home + "/" + std::string(name))) continue;
        login = facts.home + "/" + std::string(name);
        break;
    }
    if (facts.holds_block(login) || !facts.reads_bashrc(login)) choice.files.push_back(login);
}

} // namespace

int choose_startup_files(std::string_view shell, const HomeFacts& facts, StartupChoice& choice) {
    const std::string_view name = base_name(shell);
    choice = {};
    if (name == "bash") {
        bash_files(facts, choice);
    } else if (name == "zsh") {
        const std::string zshrc = facts.zsh_directory + "/.zshrc";
        if (!facts.exists(zshrc))
            choice.notes.push_back("zsh's first-run menu (zsh-newuser-install) will no longer "
                                   "appear, as " +
                                   zshrc + " now exists");
        choice.files.push_back(zshrc);
    } else if (name == "sh" || name == "dash") {
        choice.files.push_back(facts.home + "/.profile");
    } else if (name == "ksh" || name == "ksh93") {
        choice.files.push_back(ksh_file(facts, ".kshrc", choice));
    } else if (name == "mksh" || name == "lksh") {
        choice.files.push_back(ksh_file(facts, ".mkshrc", choice));
    } else if (name == "tcsh" || name == "csh") {
        choice.syntax = Syntax::csh;
        choice.files.push_back(csh_file(facts, name == "tcsh"));
    } else if (name == "fish") {
        choice.fish = true;
    } else {
        return 0;
    }
    return 1;
}

std::vector<std::string> every_startup_file(const HomeFacts& facts) {
    std::vector<std::string> files;
    for (const std::string_view name : {".bashrc", ".bash_profile", ".bash_login", ".profile",
                                        ".zshrc", ".kshrc", ".mkshrc", ".tcshrc", ".cshrc"})
        files.push_back(facts.home + "/" + std::string(name));
    files.push_back(facts.zsh_directory + "/.zshrc");
    if (facts.env_file.starts_with(facts.home + "/")) files.push_back(facts.env_file);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

namespace {

std::string first_line(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

// The text with a line that no shell can read put right after the block: if
// the shell still finds no fault, it never read the block as commands.
std::string with_stray_line(std::string_view text, std::size_t end_line) {
    const Lines file = split_lines(text);
    std::string result;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        result += std::string(file.lines[i]) + "\n";
        if (i + 1 == end_line) result += ")\n";
    }
    return result;
}

// The lines before the block, as the shell itself lays them out when they
// are the body of a function: top-level commands then stand one level in.
struct Probe {
    std::vector<std::string> command;
    std::string_view show; // the builtin that prints a function
    std::string_view indent;
};

constexpr std::string_view probe_name = "nivex_probe";

bool stops_at_top_level(std::string_view shown, std::string_view indent) {
    for (std::string_view rest = shown; !rest.empty();) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        if (!line.starts_with(indent)) continue;
        const std::string_view body = line.substr(indent.size());
        for (const std::string_view word : {"return", "exit"}) {
            if (!body.starts_with(word)) continue;
            const std::string_view after = body.substr(word.size());
            if (after.empty() || after[0] == ' ' || after[0] == ';') return true;
        }
    }
    return false;
}

std::string before_block(std::string_view text) {
    const Lines file = split_lines(text);
    std::string before;
    for (const std::string_view line : file.lines) {
        if (lead_of_begin(line)) break;
        before += std::string(line) + "\n";
    }
    return before;
}

bool returns_before_block(const std::string& shell, std::string_view text, const RunCommand& run) {
    const Probe probe = base_name(shell) == "zsh"
                            ? Probe{{"zsh", "-f"}, "functions", "\t"}
                            : Probe{{"bash", "--norc", "--noprofile"}, "declare -f", "    "};
    const std::string program = std::string(probe_name) + " () {\n" + before_block(text) +
                                ":\n}\n" + std::string(probe.show) + " " + std::string(probe_name) +
                                "\n";
    std::string out;
    std::string err;
    // A probe that cannot read the file judges nothing.
    if (run(probe.command, program, out, err) != 0) return false;
    return stops_at_top_level(out, probe.indent);
}

} // namespace

std::string why_block_unread(const std::string& shell, Syntax syntax, std::string_view text,
                             std::size_t end_line, const RunCommand& run) {
    std::string out;
    std::string err;
    const int status = run({shell, "-n"}, text, out, err);
    if (status < 0) return {}; // a shell that is not there reads nothing
    if (status != 0)
        return std::string(base_name(shell)) + " -n finds it unreadable with the greeting in it: " +
               first_line(err.empty() ? out : err);
    if (run({shell, "-n"}, with_stray_line(text, end_line), out, err) == 0)
        return "a here-document or a quote above the greeting is never closed, so the shell "
               "would read the greeting as text";
    if (syntax == Syntax::sh && returns_before_block(shell, text, run))
        return "a return or exit at its top level comes before the greeting, so the shell never "
               "reaches it; make it conditional or put the greeting above it";
    return {};
}

} // namespace nivex::tools::setup
