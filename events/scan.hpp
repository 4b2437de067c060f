#pragma once

#include "events/record.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace nivex {

inline constexpr std::size_t event_buffer_size = 32764;
// The longest line (a CR included) that fits the buffer with its line feed;
// a longer one ends the run with error 9.
inline constexpr std::size_t longest_event_line = event_buffer_size - 1;
inline constexpr std::int16_t match_table_size = 100;

// The one read buffer, allocated by the run before the first file is read.
struct EventBufferRecord {
    std::unique_ptr<char[]> bytes;
    std::span<char> view() const { return {bytes.get(), bytes ? event_buffer_size : 0}; }
};

inline EventBufferRecord EventBuffer;

// A matching line without its line feed, zero-terminated, allocated to its length plus one.
struct StoredLine {
    std::unique_ptr<char[]> bytes;
    std::size_t length = 0;
    std::string_view view() const { return {bytes.get(), length}; }
};

struct MatchTableRecord {
    std::array<StoredLine, match_table_size> lines;
    std::int16_t count = 0;
    // The filled slots, in the order their lines were found.
    std::span<const StoredLine> filled() const {
        return std::span(lines).first(static_cast<std::size_t>(count));
    }
};

inline MatchTableRecord MatchTable;

// Reads one event file through the EventBuffer and stores its matching lines
// in file order; error 7 when it cannot be opened, 9 for a line that cannot
// fit in the buffer.
void scan_event_file(std::string_view path);

// Examines every line of `chunk`: whole lines, the last one ending at its
// line feed or, at the end of the file, at the chunk's end.
void match_chunk(std::span<const char> chunk);

// Whether the date field names the day whose two-digit month and day texts
// are `mm` and `dd` in one of the forms 00DD, MM00 and MMDD. A reminder's
// range is not looked at.
bool date_form_matches(const EventRecord& record, std::string_view mm, std::string_view dd);

// How the scan judges 64 bytes at a time, as the build chose: with SSE2 on
// x86-64, else byte by byte.
enum class BlockTest { sse2, plain };
BlockTest block_test();

// Copies one line into the table; error 3 when it is full, 4 without memory.
void store_match(std::string_view line);

} // namespace nivex
