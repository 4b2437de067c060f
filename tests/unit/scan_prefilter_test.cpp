// The scan passes over most lines without reading them as records, judging
// many bytes at a time (with SSE2 where the build has it, else byte by
// byte). Here it meets the plain rule, applied line by line, on random
// chunks; tests/CMakeLists.txt runs it once for each of the two.

#include "app/run.hpp"
#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "events/record.hpp"
#include "events/scan.hpp"
#include "tests/support/capture.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace nivex {
namespace {

// The build says which block test it made; a build that lost SSE2 by
// mistake would still pass every other test here.
TEST(ScanPath, IsTheOneTheBuildChose) {
    EXPECT_EQ(block_test(), NIVEX_EXPECTED_BLOCK_TEST);
}

using Lines = std::vector<std::string>;

class ChunkMaker {
  public:
    explicit ChunkMaker(std::uint32_t seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    platform::Date date() {
        const int year = 2000 + below(31);
        const int month = 1 + below(12);
        return {.year = year, .month = month, .day = 1 + below(month_length(month, year))};
    }

    // A line of the reported date's month file: mostly well formed, often
    // of the reported day, sometimes cut short or of stray bytes.
    std::string line() {
        std::string line(1, pick("RRRSSSBBbX7 "));
        line += date_field();
        line += end_field();
        line += pick("    CCC111234567x0");
        for (int n = below(16); n > 0; --n) line += pick("abcde fgh0123");
        if (below(4) == 0) line.resize(static_cast<std::size_t>(below(int(line.size()) + 1)));
        if (below(10) == 0) line += '\r';
        return line;
    }

  private:
    char pick(std::string_view from) {
        return from[static_cast<std::size_t>(below(int(from.size())))];
    }

    std::string two(int value) { return two_digit_text(value); }
    std::string some_day() { return two(1 + below(12)) + two(1 + below(31)); }

    std::string date_field() {
        const std::string mm{DateContext.mm_text.data(), 2};
        const std::string dd{DateContext.dd_text.data(), 2};
        switch (below(10)) {
        case 0:
        case 1:
            return mm + dd;
        case 2:
            return "00" + dd;
        case 3:
            return mm + "00";
        case 4:
            return two(below(100)) + dd;
        case 5:
        case 6:
            return "00" + two(1 + below(31));
        case 7:
            return std::string{pick("0R1\r "), pick("0R6 "), pick("0123"), pick("0189")};
        default:
            return some_day();
        }
    }

    std::string end_field() {
        switch (below(6)) {
        case 0:
        case 1:
            return "    ";
        case 2:
            return "1990";
        case 3:
            return "00" + two(1 + below(31));
        default:
            return some_day();
        }
    }

    std::mt19937 random_;
};

// The rule as the run states it, for one line; -1 where the run would end
// with error 6 (a chunk is made without such lines).
int plain_rule(std::string_view line) {
    const EventRecord record = read_record(line);
    const std::string_view mm{DateContext.mm_text.data(), 2};
    const std::string_view dd{DateContext.dd_text.data(), 2};
    int matches = date_form_matches(record, mm, dd);
    if (!matches && record.kind == 'R') {
        const platform::Date on{
            .year = DateContext.year, .month = DateContext.month, .day = DateContext.day};
        std::array<char, 4> bad{};
        matches = reminder_range_check({record.date_field, record.year_or_end}, on, bad);
        if (matches < 0) return -1;
    }
    return matches && (!is_digit(record.flag) || record.flag == DateContext.weekday_digit);
}

TEST(ScanPrefilter, AgreesWithThePlainRuleOnRandomChunks) {
    ChunkMaker make(20261223);
    for (int round = 0; round < 20000; ++round) {
        reset_run_records();
        testing::report_on(make.date());
        std::string chunk;
        Lines expected;
        for (int n = 1 + make.below(40); n > 0; --n) {
            std::string line = make.line();
            int rule = plain_rule(line);
            while (rule < 0) rule = plain_rule(line = make.line());
            if (rule) expected.push_back(line);
            chunk += line + "\n";
        }
        // The last line may end the chunk without its line feed.
        if (make.below(2)) chunk.pop_back();
        match_chunk({chunk.data(), chunk.size()});
        Lines stored;
        for (std::int16_t i = 0; i < MatchTable.count; ++i)
            stored.emplace_back(MatchTable.lines[i].view());
        ASSERT_EQ(stored, expected) << "round " << round << ", chunk:\n" << chunk;
    }
}

} // namespace
} // namespace nivex
