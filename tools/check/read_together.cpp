/*
 * Finds the event files that a run reads alongside a given one and words the days they crowd
 * between them. read_together_with works out the partners from the path's name and directory and
 * appends their paths and bytes to the caller's vector. That vector then goes to
 * crowded_day_problems, which counts through crowded_days and builds one message per day. Entry 0
 * is taken to be the file under check, so a caller puts it there before asking for the partners.
 */
#include "tools/check/read_together.hpp"

#include "calendar/date_context.hpp"
#include "events/scan.hpp"
#include "platform/ascii.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"

namespace nivex::tools {

namespace {

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string in_directory(const std::string& dir, const std::string& name) {
    // Leaves "." out, so the partner of a bare NIVEX.JAN shows as NIVEX.OWN and not ./NIVEX.OWN; a
    // directory that ends in a slash, such as "/", gets no second one.
    return dir == "." ? name : (dir.ends_with('/') ? dir : dir + "/") + name;
}

// The entry the program would open in `dir` by `name`, if there is one: 1
// with its path in `found`, 0 without, -1 with the reason.
int entry_in(const std::string& dir, std::string_view name, std::string& found, std::string& why) {
    std::string entry;
    const int held = platform::opened_entry(dir, name, entry, why);
    if (held == 1) found = in_directory(dir, entry);
    return held;
}

// Appends only after a complete read, so a failure leaves `files` as it was.
int add_file(const std::string& path, std::vector<EventFile>& files, std::string& why) {
    EventFile file{path, {}};
    if (!platform::read_whole_file(path, file.bytes, why)) {
        why = path + ": " + why;
        return 0;
    }
    files.push_back(std::move(file));
    return 1;
}

} // namespace

bool is_personal_file(const std::string& path) {
    const std::string dir = platform::directory_of(path);
    std::string entry, why;
    const int held = platform::opened_entry(dir, personal_file_name, entry, why);
    // Compared exactly: where names differing only in case can stand side by side, just the entry
    // that the lookup picks is the personal file.
    if (held == 1) return entry == base_name(path);
    // A failed lookup (-1) also ends here and gives false.
    return held == 0 && same_folded(base_name(path), personal_file_name);
}

int read_together_with(const std::string& path, std::vector<EventFile>& files, std::string& why) {
    const std::string dir = platform::directory_of(path);
    std::string found;
    if (month_read_in(path) != 0) {
        const int held = entry_in(dir, personal_file_name, found, why);
        if (held < 0) return 0;
        // A month file without a personal file beside it is a success with nothing appended.
        return held == 0 || add_file(found, files, why);
    }
    // A file that is neither a month file nor the personal one has no partners, which is no
    // failure.
    if (!is_personal_file(path)) return 1;
    for (int month = 1; month <= 12; ++month) {
        const std::string name = "NIVEX." + std::string(month_abbreviations[month]);
        const int held = entry_in(dir, name, found, why);
        if (held < 0) return 0;
        // Months without a file are passed over. On a failure the months already read stay in
        // `files`.
        if (held == 1 && !add_file(found, files, why)) return 0;
    }
    return 1;
}

std::vector<CrowdedDay> crowded_days(const std::vector<EventFile>& files) {
    std::vector<EventFileBytes> texts;
    // The entries are views into `files`, which outlives the call; the result refers to files by
    // index and keeps no view.
    for (const EventFile& file : files) texts.push_back({file.path, file.bytes});
    return crowded_days(texts);
}

std::vector<std::string> crowded_day_problems(const std::vector<EventFile>& files, int month) {
    std::vector<std::string> problems;
    for (const CrowdedDay& day : crowded_days(files)) {
        if (month != 0 && day.month != month) continue;
        std::string problem = std::string(month_names[day.month]) + " " + std::to_string(day.day) +
                              ": " + std::to_string(day.lines) + " lines";
        std::string others;
        for (const std::size_t file : day.files)
            if (file > 0) others += (others.empty() ? "" : ", ") + files[file].path;
        if (!others.empty()) problem += " with those of " + others;
        problems.push_back(problem + ", where a run stops with error 3 after " +
                           std::to_string(match_table_size));
    }
    return problems;
}

} // namespace nivex::tools
