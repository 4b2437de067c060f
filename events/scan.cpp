#include "events/scan.hpp"

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "console/errors.hpp"
#include "events/record.hpp"
#include "events/walk.hpp"
#include "platform/files.hpp"

#include <bit>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nivex {

namespace {

// Where the two halves of a date form come from.
enum class Half { zeros, month, day };

struct DateForm {
    Half first; // columns 1 and 2
    Half last;  // columns 3 and 4
};

// Tried in this order: 00DD, MM00, MMDD.
constexpr std::array<DateForm, 3> date_forms{{
    {Half::zeros, Half::day},
    {Half::month, Half::zeros},
    {Half::month, Half::day},
}};

bool half_matches(char a, char b, Half half, std::string_view mm, std::string_view dd) {
    const std::string_view wanted = half == Half::zeros ? "00" : half == Half::month ? mm : dd;
    return a == wanted[0] && b == wanted[1];
}

// Only a reminder that no date form matched has its range evaluated, so a
// malformed range is harmless on the dates its field names.
bool record_matches(const EventRecord& record) {
    const std::string_view mm{DateContext.mm_text.data(), 2};
    const std::string_view dd{DateContext.dd_text.data(), 2};
    return date_form_matches(record, mm, dd) ||
           (record.kind == 'R' && in_reminder_range({record.date_field, record.year_or_end}));
}

bool applies_on_weekday(const EventRecord& record) {
    return !is_digit(record.flag) || record.flag == DateContext.weekday_digit;
}

const char* find_line_feed(std::span<const char> bytes, std::size_t from) {
    return from < bytes.size() ? static_cast<const char*>(
                                     std::memchr(bytes.data() + from, '\n', bytes.size() - from))
                               : nullptr;
}

// Whether the line starting at `at` may match, judged from its first five
// bytes alone: only a reminder, or a line whose day columns hold the reported
// day or "00", can. Those bytes may run into the next line, so this passes
// more lines than match, never fewer. The tests are combined without short
// cuts: a month file's day columns follow no pattern a branch could learn.
bool may_match_within(const char* line) {
    const bool reminder = line[0] == 'R';
    const bool reported_day =
        ((line[3] ^ DateContext.dd_text[0]) | (line[4] ^ DateContext.dd_text[1])) == 0;
    const bool zeros = ((line[3] ^ '0') | (line[4] ^ '0')) == 0;
    return reminder + reported_day + zeros > 0;
}

// A line too near the chunk's end to judge is always passed.
bool may_match_at(std::span<const char> chunk, std::size_t at) {
    return at + 5 > chunk.size() || may_match_within(chunk.data() + at);
}

constexpr std::size_t block_size = 64;
// Judging the line after a block's last byte reads this far past the block.
constexpr std::size_t block_reach = block_size + 5;

// One bit for each byte of the 64 at `block` that is a line feed after which
// may_match_within passes the line, lowest first. SSE2 is part of every
// x86-64, so the build decides and nothing is asked at run time; elsewhere
// the bytes are looked at one by one.
#if defined(__SSE2__)
struct DayLanes {
    __m128i line_feed = _mm_set1_epi8('\n');
};

[[gnu::always_inline]] inline __m128i load16(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The line feeds among 16 bytes, one bit each.
[[gnu::always_inline]] inline std::uint64_t line_feed_bits16(const DayLanes& lanes,
                                                             const char* at) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(at), lanes.line_feed)));
}

// The line feeds are found 16 bytes at a time, and the line after each (a
// month file's lines are some 60 bytes long, so about one a block) is judged
// on its own.
std::uint64_t possible_line_bits(const DayLanes& lanes, const char* block) {
    std::uint64_t feeds =
        line_feed_bits16(lanes, block) | line_feed_bits16(lanes, block + 16) << 16 |
        line_feed_bits16(lanes, block + 32) << 32 | line_feed_bits16(lanes, block + 48) << 48;
    std::uint64_t bits = 0;
    for (; feeds != 0; feeds &= feeds - 1) {
        const int at = std::countr_zero(feeds);
        bits |= std::uint64_t{may_match_within(block + at + 1)} << at;
    }
    return bits;
}

#else
struct DayLanes {};

std::uint64_t possible_line_bits(const DayLanes&, const char* block) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < block_size; ++i)
        if (block[i] == '\n' && may_match_within(block + i + 1)) bits |= std::uint64_t{1} << i;
    return bits;
}
#endif

// Passes over the whole blocks from `block` on in which no line begins that
// may_match_within passes: the start of the first such line, or npos with
// `block` left on the first block too near the chunk's end to judge.
std::size_t pass_blocks(std::span<const char> chunk, std::size_t& block) {
    const DayLanes lanes;
    for (; block + block_reach <= chunk.size(); block += block_size)
        if (const std::uint64_t bits = possible_line_bits(lanes, chunk.data() + block))
            return block + static_cast<std::size_t>(std::countr_zero(bits)) + 1;
    return std::string_view::npos;
}

// The start of the first line at or after the line start `from` that
// may_match_at passes, or the chunk's size. Most lines of a month file are
// passed over here, 64 bytes at a time.
std::size_t next_possible_line(std::span<const char> chunk, std::size_t from) {
    if (may_match_at(chunk, from)) return from;
    std::size_t block = from;
    if (const std::size_t line = pass_blocks(chunk, block); line != std::string_view::npos)
        return line;
    for (const char* line_feed = find_line_feed(chunk, block); line_feed;
         line_feed = find_line_feed(chunk, block)) {
        block = static_cast<std::size_t>(line_feed - chunk.data()) + 1;
        if (may_match_at(chunk, block)) return block;
    }
    return chunk.size();
}

} // namespace

BlockTest block_test() {
#if defined(__SSE2__)
    return BlockTest::sse2;
#else
    return BlockTest::plain;
#endif
}

bool date_form_matches(const EventRecord& record, std::string_view mm, std::string_view dd) {
    const auto& field = record.date_field;
    for (const DateForm& form : date_forms)
        if (half_matches(field[0], field[1], form.first, mm, dd) &&
            half_matches(field[2], field[3], form.last, mm, dd))
            return true;
    return false;
}

void store_match(std::string_view line) {
    if (MatchTable.count == match_table_size) fail_with(3, "");
    StoredLine& slot = MatchTable.lines[static_cast<std::size_t>(MatchTable.count)];
    slot.bytes.reset(new (std::nothrow) char[line.size() + 1]);
    if (!slot.bytes) fail_with(4, "");
    std::memcpy(slot.bytes.get(), line.data(), line.size());
    slot.bytes[line.size()] = '\0';
    slot.length = line.size();
    ++MatchTable.count;
}

void match_chunk(std::span<const char> chunk) {
    while (!chunk.empty()) {
        chunk = chunk.subspan(next_possible_line(chunk, 0));
        if (chunk.empty()) return;
        const char* line_feed = find_line_feed(chunk, 0);
        const std::size_t length =
            line_feed ? static_cast<std::size_t>(line_feed - chunk.data()) : chunk.size();
        const std::string_view line{chunk.data(), length};
        const EventRecord record = read_record(line);
        if (record_matches(record) && applies_on_weekday(record)) store_match(line);
        chunk = chunk.subspan(line_feed ? length + 1 : length);
    }
}

void scan_event_file(std::string_view path) {
    const platform::FileHandle file = platform::open_read_only(path);
    if (!file) fail_with(7, path);
    walk_event_file(
        EventBuffer.view(),
        [&file](std::span<char> into) { return platform::read_bytes(file, into); },
        [path](const WalkPiece& piece) {
            if (piece.kind == Piece::lines) match_chunk({piece.bytes.data(), piece.bytes.size()});
            if (piece.kind == Piece::long_start) fail_with(9, path);
        });
}

} // namespace nivex
