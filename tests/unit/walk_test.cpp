// The line walk that the scan, the checker and the merge share, through a
// buffer of 8 bytes so that every edge of a read is near.

#include "events/walk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace nivex {
namespace {

// Each piece as a word, a line feed shown as '|': T"..." for the title (+
// when a line feed ends it), L"..." for lines, S"..." for a long line's
// start and E<length> (+) for its end, St and Et when that line is the title.
std::string pieces_of(std::string_view file) {
    std::array<char, 8> buffer{};
    std::string pieces;
    const auto read = [&file](std::span<char> into) { return read_held(file, into); };
    walk_event_file(buffer, read, [&pieces](const WalkPiece& piece) {
        std::string bytes = '"' + std::string(piece.bytes) + '"';
        std::replace(bytes.begin(), bytes.end(), '\n', '|');
        const std::string ended = piece.ended ? "+" : "";
        const std::string of_title = piece.title ? "t" : "";
        switch (piece.kind) {
        case Piece::title:
            pieces += "T" + bytes + ended;
            break;
        case Piece::lines:
            pieces += "L" + bytes;
            break;
        case Piece::long_start:
            pieces += "S" + of_title + bytes;
            break;
        case Piece::long_end:
            pieces += "E" + of_title + std::to_string(piece.length) + ended;
            break;
        }
        pieces += ' ';
    });
    return pieces;
}

TEST(LineWalk, PiecesAtEveryEdgeOfARead) {
    const struct {
        std::string_view file;
        std::string_view pieces;
    } cases[] = {
        {"", ""},
        {"title", R"(T"title" )"},
        {"\n", R"(T"|" )"},
        {"\nab\ncd", R"(T"|ab"+ L"cd" )"}, // a leading line feed: a title of two lines
        {"t\nab\ncd\nef\n", R"(T"t"+ L"ab|cd|" L"ef|" )"},
        {"t\nabcdefg\nk", R"(T"t"+ L"abcdefg|" L"k" )"}, // 7 bytes and a line feed fit
        {"t\nabcdefgh\n", R"(T"t"+ S"abcdefgh" E8+ )"},
        {"t\nabcdefghij\nk", R"(T"t"+ S"abcdefgh" E10+ L"k" )"},
        {"t\nabcdefgh", R"(T"t"+ S"abcdefgh" E8 )"}, // no line feed at the end
        {"titletitle\nab\n", R"(St"titletit" Et10+ L"ab|" )"},
        {"\ntitletitle", R"(St"|titleti" Et11 )"},
    };
    for (const auto& c : cases) EXPECT_EQ(pieces_of(c.file), c.pieces) << c.file;
}

TEST(LineWalk, EachLineWithItsEnd) {
    std::string lines;
    for_each_line("ab\n\ncd", [&lines](std::string_view line, bool ended) {
        lines += std::string(line) + (ended ? "+" : "") + " ";
    });
    EXPECT_EQ(lines, "ab+ + cd ");
}

} // namespace
} // namespace nivex
