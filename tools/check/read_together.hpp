#pragma once

#include "tools/check/checks.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// An event file as a run reads it, by its path.
struct EventFile {
    std::string path;
    std::string bytes;
};

// The name of the personal file, which a run reads in every month together
// with that month's file.
inline constexpr std::string_view personal_file_name = "NIVEX.OWN";

// Whether `path` names the personal file of its directory: the entry that
// the program would open there as NIVEX.OWN, or, when there is none yet,
// a name that it would open once made.
bool is_personal_file(const std::string& path);

// The files of `path`'s directory that a run reads together with it: for
// the personal file each month file (NIVEX.JAN ... NIVEX.DEC, by the names
// the program would open), for a month file the personal file; those that
// exist, with their bytes. 0 with the reason in `why` when one of them
// cannot be read or the directory cannot be looked in.
int read_together_with(const std::string& path, std::vector<EventFile>& files, std::string& why);

// The dates on which the files together give a run more lines than it holds.
std::vector<CrowdedDay> crowded_days(const std::vector<EventFile>& files);

// "June 28: 103 lines, where a run stops with error 3 after 100", naming
// the other files that add lines to that day; one a crowded day, of
// `month` only when it is not 0.
std::vector<std::string> crowded_day_problems(const std::vector<EventFile>& files, int month = 0);

} // namespace nivex::tools
