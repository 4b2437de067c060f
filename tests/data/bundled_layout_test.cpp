// The month files shipped in data/: every line in the fixed-column layout,
// every printed line within 80 columns, and every day of a leap year with
// enough to show.
#include "calendar/date_context.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::testing {
namespace {

// "   In YYYY " and the eleven blanks of a continuation take 11 of 80 columns.
constexpr std::size_t text_limit = 69;
// 4 lines of greeting and 4 of two section headers leave 15 before the page prompt.
constexpr int entries_per_day_limit = 15;

// Counted in 2024, a leap year, so February has 29 days and its last one must be filled too.
int days_in(int month) {
    using namespace std::chrono;
    return static_cast<int>(unsigned{(year{2024} / month / last).day()});
}

// The Gregorian rule: 2000 is a leap year, 1900 is not.
bool is_leap(int year) {
    return std::chrono::year{year}.is_leap();
}

// The year in UTC, which around New Year can differ from the local one.
int current_year() {
    using namespace std::chrono;
    return int{year_month_day{floor<days>(system_clock::now())}.year()};
}

// Empty text is no number. Blanks and signs fail as well, which number() relies on.
bool all_digits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// Call it after all_digits: stoi would skip leading blanks, accept a sign, and throw when it finds
// no digits. It reads base 10, so "08" is 8.
int number(std::string_view digits) {
    return std::stoi(std::string(digits));
}

// What one day has collected. `entries` counts records with a valid date, continuations included;
// the dated counts take just ordinary lines whose year passed its checks.
struct DayTally {
    int dated_events = 0;
    int dated_birthdays = 0;
    int entries = 0;
};

// Every fault found in one month file, as "line N: what".
class LayoutCheck {
  public:
    // 32 tallies let a day from 1 to 31 be its own index; index 0 stays unused.
    LayoutCheck(int month, int this_year) : month_(month), this_year_(this_year), days_(32) {}

    // Goes on after a fault, so one run lists what is wrong throughout the file; line number 0
    // marks faults of the file or of a whole day. Tallies and faults add up in the object, so each
    // run needs a new LayoutCheck, and `bytes` must outlive the run because previous_ points into
    // it.
    std::vector<std::string> run(std::string_view bytes) {
        if (!bytes.ends_with("\r\n")) fault(0, "the file does not end in CR LF");
        std::size_t number = 0;
        while (!bytes.empty()) {
            // Without a further line feed, `end` is npos: substr then takes the rest, and the
            // removal below empties `bytes`, which ends the loop.
            const std::size_t end = bytes.find('\n');
            std::string_view line = bytes.substr(0, end);
            bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
            ++number;
            if (!line.ends_with('\r'))
                fault(number, "no CR before the line feed");
            else
                line.remove_suffix(1);
            if (number == 1)
                title(line);
            else
                record(number, line);
        }
        // Fewer than two lines means an empty file or a title alone. The tally still runs and
        // reports the empty days as well.
        if (number < 2) fault(0, "no records");
        tally();
        return faults_;
    }

  private:
    void fault(std::size_t line, const std::string& what) {
        faults_.push_back("line " + std::to_string(line) + ": " + what);
    }

    void title(std::string_view line) {
        if (line.empty())
            fault(1, "no title line");
        else if (line.size() > 79)
            fault(1, "title wider than the screen");
    }

    // Splits by position: in "S03011872 Yellowstone", column 0 is the kind S, 1 to 4 the date
    // 0301, 5 to 8 the year 1872, 9 the blank flag, and the text starts at 10. The first two
    // checks end the record, so such a line is neither tallied nor kept as previous_; the later
    // ones let further faults of the same line be found.
    void record(std::size_t n, std::string_view line) {
        for (const char c : line)
            if (c < ' ' || c > '~') return fault(n, "a byte that is not printable ASCII");
        // Ten fixed columns and one character of text make 11. This must come before the columns
        // are read, since line[9] needs a line that long.
        if (line.size() < 11) return fault(n, "shorter than the fixed columns and a text");
        const char kind = line[0];
        const std::string_view date = line.substr(1, 4);
        const std::string_view year = line.substr(5, 4);
        const char flag = line[9];
        const std::string_view text = line.substr(10);
        if (kind != 'B' && kind != 'S') fault(n, "kind is not B or S");
        const int day = day_of(n, date);
        if (flag == ' ')
            ordinary(n, kind, day, year);
        else if (flag == 'C')
            continuation(n, line, year);
        else
            fault(n, "flag is neither blank nor C");
        if (text.size() > text_limit) fault(n, "text longer than 69 characters");
        if (text.starts_with(' ')) fault(n, "text starts with a blank");
        // Day 0 stands for a date that failed, which belongs to no tally.
        if (day) ++days_[static_cast<std::size_t>(day)].entries;
        // Continuations are kept too, so a second one may follow the first.
        previous_ = line;
    }

    // The day of this month that `date` names, or 0 after a fault.
    int day_of(std::size_t n, std::string_view date) {
        // The comma records the fault and then yields 0, the value that callers take as no day.
        if (!all_digits(date)) return fault(n, "date is not MMDD"), 0;
        if (number(date.substr(0, 2)) != month_) return fault(n, "date of another month"), 0;
        const int day = number(date.substr(2));
        if (day < 1 || day > days_in(month_)) return fault(n, "no such day"), 0;
        return day;
    }

    // A year fault returns before the tally, so a line with a bad year does not help its day reach
    // the minimum. Kinds other than S and B raise neither count.
    void ordinary(std::size_t n, char kind, int day, std::string_view year) {
        if (!all_digits(year)) return fault(n, "year is not four digits");
        const int value = number(year);
        if (value > this_year_) return fault(n, "year in the future");
        if (month_ == 2 && day == 29 && !is_leap(value))
            return fault(n, "February 29 of a common year");
        // The year is checked before this point even when the date was bad, so both faults of a
        // line are reported.
        if (!day) return;
        DayTally& tally = days_[static_cast<std::size_t>(day)];
        if (kind == 'S') ++tally.dated_events;
        if (kind == 'B') ++tally.dated_birthdays;
    }

    void continuation(std::size_t n, std::string_view line, std::string_view year) {
        if (year != "    ") fault(n, "continuation line with a year");
        // The first five characters are kind and date, so "S0301" may continue only a line
        // starting "S0301". previous_ is empty until a record has been kept, so a file cannot open
        // with a continuation.
        if (previous_.empty() || previous_.substr(0, 5) != line.substr(0, 5))
            fault(n, "continuation line does not follow a line of its kind and date");
    }

    // Runs after the last line, when the counts are complete. A day needs two dated events and one
    // dated birthday, and may have up to 15 records.
    void tally() {
        for (int day = 1; day <= days_in(month_); ++day) {
            const DayTally& tally = days_[static_cast<std::size_t>(day)];
            const std::string which = "day " + std::to_string(day) + ": ";
            if (tally.dated_events < 2) fault(0, which + "fewer than two dated events");
            if (tally.dated_birthdays < 1) fault(0, which + "no dated birthday");
            if (tally.entries > entries_per_day_limit) fault(0, which + "more than 15 lines");
        }
    }

    int month_;
    int this_year_;
    std::vector<DayTally> days_;
    std::string_view previous_;
    std::vector<std::string> faults_;
};

// The limit for future years comes from the clock at the time of the run.
std::vector<std::string> layout_faults(int month, std::string_view bytes) {
    return LayoutCheck(month, current_year()).run(bytes);
}

// Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string, which the
// check then reports as faults.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One fault to a line, and an empty string for none, so tests can compare with "" or search for
// part of a message.
std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& fault : faults) all += fault + "\n";
    return all;
}

class BundledMonthFile : public ::testing::TestWithParam<int> {};

TEST_P(BundledMonthFile, FollowsTheLayout) {
    const int month = GetParam();
    const std::filesystem::path path =
        std::filesystem::path(NIVEX_DATA_DIR) /
        ("NIVEX." + std::string(month_abbreviations[static_cast<std::size_t>(month)]));
    // Stops this month's test here, so that a missing file is reported by its path and not as a
    // list of layout faults.
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    const std::vector<std::string> faults = layout_faults(month, read_bytes(path));
    EXPECT_TRUE(faults.empty()) << path.string() << "\n" << joined(faults);
}

// Range leaves out its end, so the months run from 1 to 12, and each test is named by its month's
// abbreviation.
INSTANTIATE_TEST_SUITE_P(Months, BundledMonthFile, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(
                                 month_abbreviations[static_cast<std::size_t>(info.param)]);
                         });

// The check itself: a sound March 1 passes, and each broken line is caught.
const std::string march_title = "March\r\n";
// One dated birthday and two dated events: just the minimum for day 1, with three of its 15 lines
// used.
const std::string march_first = "B03011810 Frederic Chopin, composer.\r\n"
                                "S03011872 Yellowstone becomes the first national park.\r\n"
                                "S03011954 A hydrogen bomb is tested at Bikini Atoll.\r\n";

// The caller writes day 1; each later day gets one birthday and two events, so that thin days do
// not add faults of their own. March 2 starts with "B03021900 Someone."
std::string with_other_days(int month, std::string_view day_one) {
    std::string file = std::string(day_one);
    for (int day = 2; day <= days_in(month); ++day) {
        // Four digits and the terminator.
        char digits[5];
        std::snprintf(digits, sizeof digits, "%02d%02d", month, day);
        const std::string date = digits;
        file += "B" + date + "1900 Someone.\r\nS" + date + "1901 Something.\r\nS" + date +
                "1902 Something else.\r\n";
    }
    return file;
}

// Comparing the joined text with "" prints the faults themselves when the test fails.
TEST(LayoutCheck, PassesASoundFile) {
    EXPECT_EQ(joined(layout_faults(3, march_title + with_other_days(3, march_first))), "");
}

// Each bad line goes after the three sound lines of day 1, which meet the minimum without it. The
// search is for one message among the faults, as a line may cause several: "S0300     Whole-month
// line." has neither a valid day nor a year.
TEST(LayoutCheck, FindsEachBrokenLine) {
    struct Case {
        std::string_view line;
        std::string_view fault;
    };
    // One character over the limit of 69.
    const std::string long_text(70, 'x');
    const std::string too_long = "S03011900 " + long_text + "\r\n";
    const Case cases[] = {
        {"R03011900 A reminder in a bundled file.\r\n", "kind is not B or S"},
        {"s03011900 Lower-case kind.\r\n", "kind is not B or S"},
        {"S04011900 April in the March file.\r\n", "date of another month"},
        {"S03321900 No such day.\r\n", "no such day"},
        {"S0300     Whole-month line.\r\n", "no such day"},
        {"S031 1900 Blank in the date.\r\n", "date is not MMDD"},
        {"S0301     No year.\r\n", "year is not four digits"},
        {"S0301 900 Three-digit year.\r\n", "year is not four digits"},
        {"S03019999 From the future.\r\n", "year in the future"},
        {"S030119007Weekday flag.\r\n", "flag is neither blank nor C"},
        {"S03011900cLower-case continuation.\r\n", "flag is neither blank nor C"},
        {"B0301    Cdoes not continue a birthday line.\r\n", "does not follow a line"},
        {"S0302    Cdoes not continue a line of another day.\r\n", "does not follow a line"},
        {"S03011900Ccontinuation with a year.\r\n", "continuation line with a year"},
        {too_long, "text longer than 69 characters"},
        {"S03011900  Misaligned text.\r\n", "text starts with a blank"},
        {"S03011900 Tab\there.\r\n", "not printable ASCII"},
        {"S03011900 Bare line feed.\n", "no CR before the line feed"},
        {"S0301190\r\n", "shorter than the fixed columns"},
    };
    for (const Case& c : cases) {
        // The line before the tested one is "S03011954 ...", so the continuation cases fail by
        // kind (B after S) or by date (0302 after 0301), and the one with a year fails by its year
        // alone.
        const std::string file =
            march_title + with_other_days(3, march_first + std::string(c.line));
        EXPECT_NE(joined(layout_faults(3, file)).find(c.fault), std::string::npos)
            << "not caught: " << c.line;
    }
}

// The added line follows "S03011954 ...", with the same kind and date, and has blanks for its
// year. It brings day 1 to four entries.
TEST(LayoutCheck, ContinuationFollowingItsLinePasses) {
    const std::string file =
        march_title + with_other_days(3, march_first + "S0301    Cand this continues it.\r\n");
    EXPECT_EQ(joined(layout_faults(3, file)), "");
}

TEST(LayoutCheck, FindsThinAndCrowdedDays) {
    // One dated event and its continuation: the second S line raises `entries` but not
    // dated_events, which stays at 1.
    const std::string thin = "B03011810 Frederic Chopin, composer.\r\n"
                             "S03011872 Yellowstone becomes the first national park.\r\n"
                             "S0301    Cas its continuation does not count.\r\n";
    EXPECT_NE(joined(layout_faults(3, march_title + with_other_days(3, thin)))
                  .find("day 1: fewer than two dated events"),
              std::string::npos);
    // The birthday has a blank year, so ordinary() returns before counting it and dated_birthdays
    // stays 0.
    const std::string no_birthday = "S03011872 Yellowstone.\r\nS03011954 Bikini Atoll.\r\n"
                                    "B0301     A birthday without a year.\r\n";
    EXPECT_NE(joined(layout_faults(3, march_title + with_other_days(3, no_birthday)))
                  .find("day 1: no dated birthday"),
              std::string::npos);
    // Three sound lines and 13 more make 16, one over the limit. Cutting the last one off leaves
    // 15, which must pass, so both sides of the limit are tested.
    std::string crowded = march_first;
    for (int i = 0; i < 13; ++i) crowded += "S03011900 One more.\r\n";
    EXPECT_NE(joined(layout_faults(3, march_title + with_other_days(3, crowded)))
                  .find("day 1: more than 15 lines"),
              std::string::npos);
    crowded.resize(crowded.size() - std::string_view("S03011900 One more.\r\n").size());
    EXPECT_EQ(joined(layout_faults(3, march_title + with_other_days(3, crowded))), "");
}

TEST(LayoutCheck, FindsFileFaults) {
    const std::string file = with_other_days(3, march_first);
    EXPECT_NE(joined(layout_faults(3, "\r\n" + file)).find("line 1: no title line"),
              std::string::npos);
    // Dropping two bytes takes off the final CR LF. The last record then lacks its CR too, but the
    // search is for the fault of the file's end.
    EXPECT_NE(joined(layout_faults(3, march_title + file.substr(0, file.size() - 2)))
                  .find("does not end in CR LF"),
              std::string::npos);
    EXPECT_NE(joined(layout_faults(3, march_title)).find("no records"), std::string::npos);
    const std::string leap_day = "B02291792 Gioachino Rossini, composer.\r\n"
                                 "S02291940 Hattie McDaniel wins an Academy Award.\r\n"
                                 "S02291900 A leap day that never was.\r\n";
    EXPECT_NE(joined(layout_faults(2, "February\r\n" + with_other_days(2, leap_day)))
                  .find("February 29 of a common year"),
              std::string::npos);
}

} // namespace
} // namespace nivex::testing
