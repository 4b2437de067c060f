// The daily sync of the user's contacts and calendars into the personal
// file: a systemd user service and timer where systemd runs, else a line
// for the user's crontab.
#include "platform/atomic_write.hpp"
#include "platform/file_system.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"
#include "tools/setup/setup.hpp"
#include "tools/setup/shell_texts.hpp"

#include <algorithm>
#include <array>

namespace nivex::tools::setup {

namespace {

using platform::EntryKind;

// Every unit setup writes begins so; one that does not is the user's.
constexpr std::string_view unit_header =
    "# Written by nivex-setup --sync; nivex-setup --remove takes it out.";

constexpr std::string_view service_name = "nivex-sync.service";
constexpr std::string_view timer_name = "nivex-sync.timer";
constexpr std::string_view wants_folder = "timers.target.wants";

// The service's lines before its command.
constexpr std::array<std::string_view, 7> service_lines{
    unit_header,
    "[Unit]",
    "Description=NIVEX: contacts' and calendars' dates into the personal file",
    "Documentation=man:nivex-import(1) man:nivex-setup(1)",
    "",
    "[Service]",
    "Type=oneshot",
};

// Daily, a run missed while the machine was off made up for, and at login:
// a user's timers start with the user's first session.
constexpr std::array<std::string_view, 11> timer_lines{
    unit_header,
    "[Unit]",
    "Description=NIVEX: sync contacts' and calendars' dates daily and at login",
    "",
    "[Timer]",
    "OnCalendar=daily",
    "Persistent=true",
    "OnStartupSec=1min",
    "",
    "[Install]",
    "WantedBy=timers.target",
};

// The job, one line of sh. vdirsyncer runs first where it is configured (in
// the places it looks itself), unless its own timer runs it already; the
// import runs whatever vdirsyncer did, and the job fails when either fails.
struct JobPiece {
    std::string_view text;
    bool systemd_only;
};

constexpr std::array<JobPiece, 4> job_pieces{{
    {"s=0; if [ -x @vdirsyncer ] && { [ -n \"${VDIRSYNCER_CONFIG-}\" ] && "
     "[ -e \"$VDIRSYNCER_CONFIG\" ] || [ -e \"$HOME/.vdirsyncer/config\" ] || "
     "[ -e \"${XDG_CONFIG_HOME:-$HOME/.config}/vdirsyncer/config\" ]; }",
     false},
    {" && ! systemctl --user --quiet is-enabled vdirsyncer.timer 2>/dev/null", true},
    {"; then @vdirsyncer sync || s=1; fi; ", false},
    {"@importer --sync --into @own @sources || s=1; exit $s", false},
}};

constexpr std::string_view crontab_schedule = "@daily ";

// The pieces with each @word in them filled in, in one pass, so that a path
// is never read for a word.
std::string job(const Context& context, bool systemd) {
    std::string sources;
    for (const std::string& source : sync_sources(context))
        sources.append(sources.empty() ? "" : " ").append(sh_quote(source));
    const std::pair<std::string_view, std::string> words[] = {
        {"@vdirsyncer", sh_quote(context.vdirsyncer)},
        {"@importer", sh_quote(context.importer)},
        {"@own", sh_quote(personal_file_in(context.data))},
        {"@sources", sources}};
    std::string text;
    for (const JobPiece& piece : job_pieces) {
        if (!systemd && piece.systemd_only) continue;
        for (std::string_view rest = piece.text; !rest.empty();) {
            const auto word = std::find_if(std::begin(words), std::end(words), [&](const auto& w) {
                return rest.starts_with(w.first);
            });
            text += word == std::end(words) ? std::string(1, rest[0]) : word->second;
            rest.remove_prefix(word == std::end(words) ? 1 : word->first.size());
        }
    }
    return text;
}

std::string escaped_percent(std::string_view text) {
    std::string escaped;
    for (const char c : text) escaped += c == '%' ? std::string("\\%") : std::string(1, c);
    return escaped;
}

// One word of a unit's command line: in double quotes, within which systemd
// reads C escapes, "$$" as "$" and "%%" as "%".
std::string systemd_quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        if (c == '$' || c == '%') quoted += c;
        quoted += c;
    }
    return quoted + "\"";
}

std::string lines_text(std::span<const std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) text += std::string(line) + "\n";
    return text;
}

std::string units_dir(const Context& context) {
    return context.units;
}

std::string unit_path(const Context& context, std::string_view name) {
    return context.units + "/" + std::string(name);
}

std::string wants_link(const Context& context) {
    return context.units + "/" + std::string(wants_folder) + "/" + std::string(timer_name);
}

std::string text_of(const std::string& path) {
    std::string text;
    std::string why;
    return platform::read_whole_file(path, text, why) ? text : std::string{};
}

bool is_ours(const std::string& path) {
    return platform::entry_status(path).kind == EntryKind::file &&
           text_of(path).starts_with(std::string(unit_header) + "\n");
}

bool links_to_timer(const Context& context) {
    std::string target;
    return platform::entry_status(wants_link(context)).kind == EntryKind::link &&
           platform::read_link(wants_link(context), target) &&
           target == unit_path(context, timer_name);
}

int act(const Context& context, int done, const std::string& what, std::string& why) {
    if (context.dry_run || done) return 1;
    why = what + ": " + why;
    return 0;
}

int write_note(const Context& context, const std::vector<std::string>& sources, std::string& why) {
    const std::string note = context.config + "/sync";
    if (sources == context.noted_sync) {
        tell("keeps the sources to sync in " + note);
        return 1;
    }
    tell("notes the sources to sync in " + note);
    std::string text;
    for (const std::string& source : sources) text += source + "\n";
    if (context.dry_run) return 1;
    const int done = platform::make_directories(context.config, why) &&
                     platform::write_file_at_once(note, text, platform::Existing::replace, why);
    return act(context, done, note + ": cannot write it", why);
}

int put_unit(const Context& context, std::string_view name, const std::string& text,
             std::string& why) {
    const std::string path = unit_path(context, name);
    const bool exists = platform::entry_status(path).kind != EntryKind::none;
    if (exists && text_of(path) == text) {
        tell("keeps the systemd user unit " + path);
        return 1;
    }
    tell("writes the systemd user unit " + path);
    if (context.dry_run) {
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1)
            tell("    " + text.substr(at, end - at));
        return 1;
    }
    const platform::Existing over = exists ? platform::Existing::replace : platform::Existing::keep;
    const int done = platform::make_directories(units_dir(context), why) &&
                     platform::write_file_at_once(path, text, over, why);
    return act(context, done, path + ": cannot write it", why);
}

int enable_timer(const Context& context, std::string& why) {
    const std::string link = wants_link(context);
    if (links_to_timer(context)) {
        tell("keeps the timer enabled: " + link);
        return 1;
    }
    tell("enables the timer: links " + link + " to " + unit_path(context, timer_name));
    if (context.dry_run) return 1;
    const int done = platform::make_directories(platform::directory_of(link), why) &&
                     platform::make_link(unit_path(context, timer_name), link, why);
    return act(context, done, link + ": cannot make the link", why);
}

void tell_crontab(const Context& context) {
    tell("note: this system runs no systemd, so nothing runs the sync by itself; add this line "
         "to your crontab (crontab -e) to run it every day:");
    // In a crontab, a % ends the command.
    tell(std::string(crontab_schedule) + escaped_percent(job(context, false)));
    tell("note: cron mails what the sync prints to you");
}

void tell_missing_sources(const std::vector<std::string>& sources) {
    for (const std::string& source : sources)
        if (platform::followed_status(source).kind == EntryKind::none)
            tell("note: " + source +
                 " does not exist yet; until it does, each sync says so and fails");
}

int remove_unit_file(const Context& context, const std::string& path, std::string& why) {
    tell("removes the systemd user unit " + path);
    if (context.dry_run || platform::remove_entry(path, why)) return 1;
    why = path + ": cannot remove it: " + why;
    return 0;
}

// The folders setup may have made for the units, when nothing is left in them.
void remove_empty_folders(const Context& context) {
    if (context.dry_run) return;
    std::string why;
    for (const std::string& dir : {platform::directory_of(wants_link(context)), units_dir(context),
                                   platform::directory_of(units_dir(context))}) {
        std::vector<std::string> names;
        if (!platform::list_directory(dir, names, why) || !names.empty()) return;
        platform::remove_directory(dir, why);
    }
}

} // namespace

std::vector<std::string> sync_sources(const Context& context) {
    return context.sync_named ? context.sync : context.noted_sync;
}

std::string service_unit(const Context& context) {
    return lines_text(service_lines) + "ExecStart=/bin/sh -c " + systemd_quote(job(context, true)) +
           "\n";
}

std::string timer_unit() {
    return lines_text(timer_lines);
}

int check_sync(const Context& context, std::string& why) {
    if (sync_sources(context).empty() || !context.systemd) return 1;
    for (const std::string_view name : {service_name, timer_name}) {
        const std::string path = unit_path(context, name);
        if (platform::entry_status(path).kind == EntryKind::none || is_ours(path)) continue;
        why = path + ": a unit of that name that nivex-setup did not write";
        return 0;
    }
    if (platform::entry_status(wants_link(context)).kind == EntryKind::none ||
        links_to_timer(context))
        return 1;
    why = wants_link(context) + ": not the link to nivex-setup's timer";
    return 0;
}

int put_sync(const Context& context, std::string& why) {
    const std::vector<std::string> sources = sync_sources(context);
    if (sources.empty()) return 1;
    if (!write_note(context, sources, why)) return 0;
    tell_missing_sources(sources);
    if (!context.systemd) {
        tell_crontab(context);
        return 1;
    }
    if (!remove_leftovers(context, units_dir(context), why) ||
        !put_unit(context, service_name, service_unit(context), why) ||
        !put_unit(context, timer_name, timer_unit(), why) || !enable_timer(context, why))
        return 0;
    tell("note: the timer starts at your next login; to start it now: systemctl --user "
         "daemon-reload && systemctl --user start " +
         std::string(timer_name));
    tell("note: what the sync prints goes to the journal: journalctl --user -u " +
         std::string(service_name));
    return 1;
}

int remove_sync(const Context& context, std::string& why) {
    bool removed = false;
    if (links_to_timer(context)) {
        tell("disables the timer: removes " + wants_link(context));
        if (!context.dry_run && !platform::remove_entry(wants_link(context), why)) {
            why = wants_link(context) + ": cannot remove it: " + why;
            return 0;
        }
        removed = true;
    }
    for (const std::string_view name : {service_name, timer_name}) {
        const std::string path = unit_path(context, name);
        if (!is_ours(path)) continue;
        if (!remove_unit_file(context, path, why)) return 0;
        removed = true;
    }
    if (removed) remove_empty_folders(context);
    if (!context.noted_sync.empty() && !context.systemd)
        tell("note: take the line of nivex-import --sync out of your crontab (crontab -e)");
    why.clear();
    return 1;
}

} // namespace nivex::tools::setup
