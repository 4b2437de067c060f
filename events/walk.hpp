#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

// The one way an event file is taken apart into lines: the run's scan, the
// checker and the importer's merge all walk a file through a buffer of the
// run's size with these rules.
namespace nivex {

// What a walk hands on, in file order.
enum class Piece {
    title,      // the file's first line, which holds no record
    lines,      // whole record lines, each ending in its line feed; at the
                // file's end the last one may lack it
    long_start, // a line that cannot fit the buffer with its line feed: its
                // first bytes, as many as the buffer holds
    long_end,   // the same line, once its line feed or the file's end is found
};

struct WalkPiece {
    Piece kind;
    std::string_view bytes; // title: without its line feed; lines, long_start: as read
    bool title = false;     // long_start, long_end: the long line is the title
    bool ended = false;     // title, long_end: a line feed ends the line
    std::size_t length = 0; // long_end: the line's length without its line feed
};

// The title line never ends at its own first byte: a file that begins with
// a line feed has a title of two lines.
inline std::size_t title_end(std::string_view bytes) {
    return bytes.find('\n', 1);
}

// Reads `read(span)` into `buffer` from its start, each read after the
// unfinished last line of the one before, which is moved to the buffer's
// start; `read` fills the span but at the file's end. Each line is handed on
// once, in a `lines` piece of the read that holds its line feed; a line that
// cannot fit is handed on as `long_start`, followed to its end without being
// held, and handed on again as `long_end`. `on_piece` may end the walk by not
// returning.
template <typename Read, typename OnPiece>
void walk_event_file(std::span<char> buffer, Read&& read, OnPiece&& on_piece) {
    std::size_t kept = 0; // the start of an unfinished line, moved to the buffer's start
    bool at_title = true;
    bool in_long = false; // following a long line to its end
    std::size_t long_length = 0;
    for (;;) {
        const std::size_t filled = kept + read(buffer.subspan(kept));
        const bool at_end = filled < buffer.size();
        const std::string_view bytes{buffer.data(), filled};
        std::size_t at = 0;
        kept = 0;
        if (in_long) {
            const std::size_t end = bytes.find('\n');
            if (end == std::string_view::npos && !at_end) {
                long_length += filled;
                continue;
            }
            const bool ended = end != std::string_view::npos;
            on_piece(WalkPiece{
                Piece::long_end, {}, at_title, ended, long_length + std::min(end, filled)});
            if (!ended) return;
            in_long = at_title = false;
            at = end + 1;
        }
        if (at_title) {
            const std::size_t end = title_end(bytes);
            if (end == std::string_view::npos && !at_end) {
                on_piece(WalkPiece{Piece::long_start, bytes, true});
                in_long = true;
                long_length = filled;
                continue;
            }
            if (end == std::string_view::npos) {
                if (filled > 0) on_piece(WalkPiece{Piece::title, bytes});
                return;
            }
            on_piece(WalkPiece{Piece::title, bytes.substr(0, end), false, true});
            at_title = false;
            at = end + 1;
        }
        if (at_end) {
            if (at < filled) on_piece(WalkPiece{Piece::lines, bytes.substr(at)});
            return;
        }
        const auto* last = static_cast<const char*>(memrchr(bytes.data() + at, '\n', filled - at));
        const std::size_t end = last ? static_cast<std::size_t>(last - bytes.data()) + 1 : at;
        if (end == 0) {
            on_piece(WalkPiece{Piece::long_start, bytes});
            in_long = true;
            long_length = filled;
            continue;
        }
        if (end > at) on_piece(WalkPiece{Piece::lines, bytes.substr(at, end - at)});
        kept = filled - end;
        std::memmove(buffer.data(), buffer.data() + end, kept);
    }
}

// Hands each line of a `lines` piece to `on_line(line, ended)`, without its
// line feed; `ended` tells whether one follows.
template <typename OnLine> void for_each_line(std::string_view lines, OnLine&& on_line) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        if (end == std::string_view::npos) {
            on_line(lines, false);
            return;
        }
        on_line(lines.substr(0, end), true);
        lines.remove_prefix(end + 1);
    }
}

// A read of bytes held in memory, as from a file: for a walk over a file's copy.
inline std::size_t read_held(std::string_view& bytes, std::span<char> into) {
    const std::size_t count = std::min(into.size(), bytes.size());
    std::copy_n(bytes.begin(), count, into.begin());
    bytes.remove_prefix(count);
    return count;
}

} // namespace nivex
