#include "tools/check/day_counts.hpp"

#include "calendar/date_context.hpp"
#include "events/scan.hpp"
#include "events/walk.hpp"
#include "platform/ascii.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"

#include <algorithm>
#include <memory>

namespace nivex::tools {

int month_read_in(std::string_view file_name) {
    const std::size_t slash = file_name.rfind('/');
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view extension = file_name.substr(dot + 1);
    for (int month = 1; month <= 12; ++month) {
        const std::string_view abbreviation = month_abbreviation(month);
        if (same_folded(extension, abbreviation)) return month;
    }
    return 0;
}

bool date_form_valid(const DateText& text) {
    const int month = two_char_number(text[0], text[1]);
    const int day = two_char_number(text[2], text[3]);
    return all_digits(as_view(text)) && (month != 0 || day != 0) && month <= 12 && day <= 31;
}

void for_each_date_shown(const EventRecord& record, int file_month, const ShownAt& shown,
                         const FailedAt& failed) {
    const bool never_applies = is_digit(record.flag) && !is_weekday_digit(record.flag);
    for (std::size_t y = 0; y < sample_years.size(); ++y) {
        const int year = sample_years[y];
        for (int month = 1; month <= 12; ++month) {
            if (file_month != 0 && month != file_month) continue;
            for (int day = 1; day <= month_length(month, year); ++day) {
                bool on = date_form_matches(record, two_digit_text(month), two_digit_text(day));
                if (!on && record.kind == 'R') {
                    DateText bad{};
                    const int inside =
                        reminder_range_check({record.date_field, record.year_or_end},
                                             {.year = year, .month = month, .day = day}, bad);
                    if (inside < 0) {
                        failed(y, month, day, bad);
                        continue;
                    }
                    on = inside == 1;
                }
                if (on && !never_applies) shown(y, month, day);
            }
        }
    }
}

int lines_on(const ShownOnDate& shown) {
    return shown[0] + *std::max_element(shown.begin() + 1, shown.end());
}

int count_line(ShownOnDate& shown, const EventRecord& record) {
    ++shown[is_weekday_digit(record.flag) ? static_cast<std::size_t>(record.flag - '0') : 0];
    return lines_on(shown);
}

namespace {

// The count of a day, by the numbers a date carries.
template <typename Year> auto& on_day(Year& year, int month, int day) {
    return year[static_cast<std::size_t>(month)][static_cast<std::size_t>(day)];
}

bool is_blank_line(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r'; });
}

// Every record line that a run reads, as it reads them: the title and the
// lines too long for its buffer are none, and a blank one is skipped.
DayCounts counted_file(const EventFileBytes& file) {
    DayCounts counts{};
    const int file_month = month_read_in(file.name);
    const auto count = [&counts, file_month](std::string_view line, bool) {
        if (line.size() > longest_event_line || is_blank_line(line)) return;
        const EventRecord record = read_record(line);
        if (!date_form_valid(record.date_field)) return;
        for_each_date_shown(
            record, file_month,
            [&](std::size_t y, int month, int day) {
                count_line(on_day(counts[y], month, day), record);
            },
            [](std::size_t, int, int, const DateText&) {});
    };
    std::string_view bytes = file.bytes;
    const auto buffer = std::make_unique<char[]>(event_buffer_size);
    walk_event_file(
        {buffer.get(), event_buffer_size},
        [&bytes](std::span<char> into) { return read_held(bytes, into); },
        [&count](const WalkPiece& piece) {
            if (piece.kind == Piece::lines) for_each_line(piece.bytes, count);
        });
    return counts;
}

} // namespace

std::vector<CrowdedDay> crowded_days(std::string_view file_name, std::string_view bytes) {
    return crowded_days(std::vector<EventFileBytes>{{file_name, bytes}});
}

std::vector<CrowdedDay> crowded_days(const std::vector<EventFileBytes>& files) {
    std::vector<DayCounts> checked;
    for (const EventFileBytes& file : files) checked.push_back(counted_file(file));
    std::vector<CrowdedDay> crowded;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day) {
            int lines = 0;
            std::vector<std::size_t> showing;
            for (std::size_t y = 0; y < sample_years.size(); ++y) {
                ShownOnDate together{};
                for (const DayCounts& file : checked)
                    for (std::size_t flag = 0; flag < together.size(); ++flag)
                        together[flag] += on_day(file[y], month, day)[flag];
                lines = std::max(lines, lines_on(together));
            }
            if (lines <= match_table_size) continue;
            for (std::size_t i = 0; i < checked.size(); ++i)
                for (const ShownInYear& year : checked[i])
                    if (lines_on(on_day(year, month, day)) > 0 &&
                        (showing.empty() || showing.back() != i))
                        showing.push_back(i);
            crowded.push_back({month, day, lines, showing});
        }
    return crowded;
}

namespace {

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string in_directory(const std::string& dir, const std::string& name) {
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
    if (held == 1) return entry == base_name(path);
    return held == 0 && same_folded(base_name(path), personal_file_name);
}

int read_together_with(const std::string& path, std::vector<EventFile>& files, std::string& why) {
    const std::string dir = platform::directory_of(path);
    std::string found;
    if (month_read_in(path) != 0) {
        const int held = entry_in(dir, personal_file_name, found, why);
        if (held < 0) return 0;
        return held == 0 || add_file(found, files, why);
    }
    if (!is_personal_file(path)) return 1;
    for (int month = 1; month <= 12; ++month) {
        const std::string name = "NIVEX." + std::string(month_abbreviation(month));
        const int held = entry_in(dir, name, found, why);
        if (held < 0) return 0;
        if (held == 1 && !add_file(found, files, why)) return 0;
    }
    return 1;
}

std::vector<CrowdedDay> crowded_days(const std::vector<EventFile>& files) {
    std::vector<EventFileBytes> texts;
    for (const EventFile& file : files) texts.push_back({file.path, file.bytes});
    return crowded_days(texts);
}

std::vector<std::string> crowded_day_problems(const std::vector<EventFile>& files, int month) {
    std::vector<std::string> problems;
    for (const CrowdedDay& day : crowded_days(files)) {
        if (month != 0 && day.month != month) continue;
        std::string problem = std::string(month_name(day.month)) + " " + std::to_string(day.day) +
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
