#pragma once

#include "tools/setup/blocks.hpp"
#include "tools/setup/startup_files.hpp"

#include <string>
#include <vector>

// What one run of nivex-setup works from, found once at its start.
namespace nivex::tools::setup {

struct Context {
    bool dry_run = false;
    bool own_only = false;
    bool remove = false;
    std::string named; // the directory given, made absolute; empty when none

    std::string home;              // as HOME gives it
    std::string real_home;         // with links resolved
    std::string shell;             // the login shell
    std::string program;           // the nivex installed beside nivex-setup
    std::string installed;         // the installed month files' directory, or empty
    std::string config;            // ${XDG_CONFIG_HOME:-~/.config}/nivex
    std::string noted;             // the data directory named in config/data-dir
    std::vector<std::string> made; // the data directories setup made, from config/made
    std::string standard;          // ${XDG_DATA_HOME:-~/.local/share}/nivex
    std::string data;              // the data directory of this run
    HomeFacts facts;

    bool sync_named = false;             // --sync given: its sources replace the noted ones
    std::vector<std::string> sync;       // the sources of --sync, named as nivex-import names them
    std::vector<std::string> noted_sync; // the sources named in config/sync
    bool systemd = false;                // systemd runs the system, and the user's timers
    std::string units;                   // ${XDG_CONFIG_HOME:-~/.config}/systemd/user
    std::string importer;                // the nivex-import installed beside nivex-setup
    std::string vdirsyncer;              // as found on PATH, else Debian's
};

inline constexpr const char* program_name = "nivex-setup";

// A line on standard output for a thing done or left alone.
void tell(const std::string& line);

// Tells `said`, then removes the entry `path` unless this is a dry run; 1
// when done, else 0 with the reason in `why`.
int remove_told(const Context& context, const std::string& path, const std::string& said,
                std::string& why);

// 1 when the step is done (or would be, in a dry run); 0 with the reason
// in `why`. Every step tells what it does first.
int set_up(const Context& context, std::string& why);
int take_out(const Context& context, std::string& why);

// A start-up file as it is and as setup would leave it.
struct GreetingPlan {
    std::string file;   // as the shell names it
    std::string target; // the file written, a link in the home followed
    bool exists = false;
    std::string before;
    Edit edit;
};

// The start-up files: every check before anything changes, then the blocks
// and the fish file written; and every block of any setup taken out.
int plan_greeting(const Context& context, const StartupChoice& choice,
                  std::vector<GreetingPlan>& plans, std::string& why);
int put_greeting(const Context& context, const std::vector<GreetingPlan>& plans, bool fish,
                 std::string& why);
int remove_greeting(const Context& context, std::string& why);

// The data directory and what setup keeps in it.
int prepare_data_directory(const Context& context, std::string& why);
int clean_data_directory(const Context& context, const std::string& dir, bool moving,
                         std::string& why);

// The personal file that nivex opens in `dir`, found or to be made.
std::string personal_file_in(const std::string& dir);

// The daily sync of the sources into the personal file: the sources (those
// of --sync, else the noted ones), the job's units, the check that comes
// before any change, the units (or the crontab line) put in place, and taken
// out.
std::vector<std::string> sync_sources(const Context& context);
std::string service_unit(const Context& context);
std::string timer_unit();
int check_sync(const Context& context, std::string& why);
int put_sync(const Context& context, std::string& why);
int remove_sync(const Context& context, std::string& why);

// Temporary files that a stopped run left in `dir`, removed.
int remove_leftovers(const Context& context, const std::string& dir, std::string& why);

} // namespace nivex::tools::setup
