#include "events/scan.hpp"

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "console/errors.hpp"
#include "events/record.hpp"
#include "platform/files.hpp"

#include <cstring>
#include <new>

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
           (record.kind == 'R' && in_reminder_range(record));
}

bool applies_on_weekday(const EventRecord& record) {
    return !is_digit(record.flag) || record.flag == DateContext.weekday_digit;
}

const char* find_line_feed(std::span<const char> bytes, std::size_t from) {
    return from < bytes.size()
               ? static_cast<const char*>(std::memchr(bytes.data() + from, '\n', bytes.size() - from))
               : nullptr;
}

} // namespace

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
        const char* line_feed = find_line_feed(chunk, 0);
        const std::size_t length = line_feed ? static_cast<std::size_t>(line_feed - chunk.data())
                                             : chunk.size();
        const std::string_view line{chunk.data(), length};
        const EventRecord record = read_record(line);
        if (record_matches(record) && applies_on_weekday(record)) store_match(line);
        chunk = chunk.subspan(line_feed ? length + 1 : length);
    }
}

void scan_event_file(std::string_view path) {
    const platform::FileHandle file = platform::open_read_only(path);
    if (!file) fail_with(7, path);
    const std::span<char> buffer = EventBuffer.view();
    std::size_t kept = 0; // the start of an unfinished line, moved to the buffer's start
    bool first_read = true;
    for (;;) {
        const std::size_t filled = kept + platform::read_bytes(file, buffer.subspan(kept));
        const bool at_end = filled < buffer.size();
        const std::span<const char> bytes = buffer.first(filled);
        std::size_t begin = 0;
        if (first_read) {
            // The title line ends at the first line feed from the second byte on.
            const char* title_end = find_line_feed(bytes, 1);
            if (!title_end && at_end) return;
            if (!title_end) fail_with(9, path);
            begin = static_cast<std::size_t>(title_end - bytes.data()) + 1;
            first_read = false;
        }
        if (at_end) {
            match_chunk(bytes.subspan(begin));
            return;
        }
        const auto* last_line_feed = static_cast<const char*>(
            memrchr(bytes.data() + begin, '\n', bytes.size() - begin));
        const std::size_t end =
            last_line_feed ? static_cast<std::size_t>(last_line_feed - bytes.data()) + 1 : begin;
        if (end == 0) fail_with(9, path);
        match_chunk(bytes.subspan(begin, end - begin));
        kept = filled - end;
        std::memmove(buffer.data(), buffer.data() + end, kept);
    }
}

} // namespace nivex
