#pragma once

#include "calendar/day_numbers.hpp"
#include "events/record.hpp"
#include "tools/common/sample_years.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How many lines a run is given on each date: the one count that nivex-check,
// the importer's guard against crowded days and nivex-add share.
namespace nivex::tools {

// The month whose runs read a file of this name: 1-12 for a month file
// (FN.JAN ... FN.DEC, in any case), 0 for one read in every month, such as
// NIVEX.OWN.
int month_read_in(std::string_view file_name);

// The run takes February's length from the year it reports on; these two
// stand for every year.
inline constexpr std::array<int, 2> sample_years{leap_sample_year, common_sample_year};

// True when a date field has one of the forms MMDD, 00DD and MM00 (a day
// past its month's end included).
bool date_form_valid(const DateText& text);

// The dates of the sample years on which a run that reads the file in
// `file_month` (0 for every month) gives it a record line with a valid date
// form: `shown(year_index, month, day)` for each, and `failed(year_index,
// month, day, bad)` for a date on which its reminder range stops the run. A
// line flagged with a digit that is no weekday is shown on none.
using ShownAt = std::function<void(std::size_t, int, int)>;
using FailedAt = std::function<void(std::size_t, int, int, const DateText&)>;
void for_each_date_shown(const EventRecord& record, int file_month, const ShownAt& shown,
                         const FailedAt& failed);

// Lines shown on one date, by the weekday digit they need (0: any weekday).
using ShownOnDate = std::array<int, 8>;
using ShownInYear = std::array<std::array<ShownOnDate, 32>, 13>;
using DayCounts = std::array<ShownInYear, sample_years.size()>;

// Counts a line on a date; gives how many lines a run is given there now:
// those of any weekday and those of the busiest weekday digit.
int count_line(ShownOnDate& shown, const EventRecord& record);
int lines_on(const ShownOnDate& shown);

// A date on which a run would be given more lines of the file than it holds
// (100), so that it stops with error 3; `lines` counts them in the busier of
// a leap and a common year.
struct CrowdedDay {
    int month;
    int day;
    int lines;
    std::vector<std::size_t> files{}; // which of the files read together show lines on it
};

// Files that a run reads together, as it reads the personal file and the
// month file: each is counted for the runs that read it, and the lines of
// all of them on a date together.
struct EventFileBytes {
    std::string_view name;
    std::string_view bytes;
};

std::vector<CrowdedDay> crowded_days(const std::vector<EventFileBytes>& files);
std::vector<CrowdedDay> crowded_days(std::string_view file_name, std::string_view bytes);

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
