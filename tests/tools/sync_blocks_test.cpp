// The blocks of nivex-import --sync on their own: what a sync replaces, what
// it keeps byte for byte, what it refuses, and the names of the sources.
#include "tools/check/checks.hpp"
#include "tools/import/sync.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nivex::tools {
namespace {

// Expected only where the file was empty before the sync; a file with content keeps its own first
// line. It carries no line end, which the sync adds.
constexpr std::string_view title = "New title";

// For files with LF line ends. Cases with CR LF build their notes from block_begin_line and
// block_end_line directly.
std::string begin_note(std::string_view name) {
    return block_begin_line(name) + "\n";
}

std::string end_note(std::string_view name) {
    return block_end_line(name) + "\n";
}

// The false means that these lines take the place of what the block holds. An empty list therefore
// empties the block and leaves its two notes standing, which is not the same as keeping it.
SourceLines replace(std::string name, std::vector<std::string> lines) {
    return {std::move(name), false, std::move(lines)};
}

// The flag decides here, not the empty list: the block stays as it is, and where there is none,
// none is made.
SourceLines keep(std::string name) {
    return {std::move(name), true, {}};
}

// The faults are listed in the order of their lines, as the test compares them by position.
struct FaultCase {
    const char* name;
    std::string file;
    std::vector<BlockFault> faults;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failing case would be shown as raw bytes rather than by its name.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class SyncBrokenBlocks : public ::testing::TestWithParam<FaultCase> {};

// Nothing is written, and never up to the end of the file.
TEST_P(SyncBrokenBlocks, AreRefusedWithTheirLines) {
    const FaultCase& c = GetParam();
    // The sync is always for /a, even in the case where only the block of /b is broken: one
    // damaged block anywhere holds back the whole file, not just its own source.
    const SyncedFile synced = synced_file(c.file, "OWN", {replace("/a", {"B0101     A"})}, title);
    // Must stop the test on a mismatch, since the loop indexes both lists by the same count.
    ASSERT_EQ(synced.faults.size(), c.faults.size());
    for (std::size_t i = 0; i < c.faults.size(); ++i) {
        EXPECT_EQ(synced.faults[i].line, c.faults[i].line);
        EXPECT_EQ(synced.faults[i].message, c.faults[i].message);
    }
    // Empty bytes are how a refusal shows; a caller must look at the faults before it writes them.
    EXPECT_EQ(synced.bytes, "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SyncBrokenBlocks,
    ::testing::Values(
        FaultCase{"begin_without_end",
                  "T\nR0101     x\n" + begin_note("/a") + "B0101     A\nR0202     mine\n",
                  {{3, "begins the lines of /a, but no end line of theirs follows up to the end "
                       "of the file"}}},
        FaultCase{"end_without_begin",
                  "T\n" + end_note("/a") + "R0202     mine\n",
                  {{2, "ends the lines of /a, but no begin line of theirs comes before it"}}},
        FaultCase{"two_blocks_of_one_source",
                  "T\n" + begin_note("/a") + end_note("/a") + "R0202     mine\n" +
                      begin_note("/a") + end_note("/a"),
                  {{5, "begins the lines of /a a second time; their first block begins on "
                       "line 2"}}},
        FaultCase{"ends_another_source",
                  "T\n" + begin_note("/a") + end_note("/b"),
                  {{2, "begins the lines of /a, but no end line of theirs follows before line 3 "
                       "ends another"},
                   {3, "ends the lines of /b, but no begin line of theirs comes before it"}}},
        FaultCase{"a_block_inside_another",
                  "T\n" + begin_note("/a") + begin_note("/b") + end_note("/b") + end_note("/a"),
                  {{2, "begins the lines of /a, but no end line of theirs follows before line 3 "
                       "begins a block"},
                   {5, "ends the lines of /a, but no begin line of theirs comes before it"}}},
        FaultCase{"a_block_of_another_source_broken",
                  "T\n" + begin_note("/b") + "B0101     B\n",
                  {{2, "begins the lines of /b, but no end line of theirs follows up to the end "
                       "of the file"}}}));

// The changes run parallel to the sources: entry s tells what happened to source s, whatever the
// order of the blocks in the file.
struct SyncCase {
    const char* name;
    std::string file;
    std::vector<SourceLines> sources;
    std::string bytes;
    std::vector<BlockChange> changes; // crowded days left out
};

void PrintTo(const SyncCase& c, std::ostream* out) {
    *out << c.name;
}

class SyncedBlocks : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SyncedBlocks, ReplaceEachBlockAndNothingElse) {
    const SyncCase& c = GetParam();
    // An empty file in a case stands for one that is yet to be made.
    const SyncedFile synced = synced_file(c.file, "OWN", c.sources, title);
    EXPECT_TRUE(synced.faults.empty());
    EXPECT_EQ(synced.bytes, c.bytes);
    // The loop below indexes the sources, the wanted changes and the actual ones together, so a
    // differing count has to end the test.
    ASSERT_EQ(synced.changes.size(), c.changes.size());
    for (std::size_t s = 0; s < c.changes.size(); ++s) {
        // Names the source in each failure, as a case may sync several.
        SCOPED_TRACE(c.sources[s].name);
        const BlockChange& got = synced.changes[s];
        const BlockChange& want = c.changes[s];
        EXPECT_EQ(got.had_block, want.had_block);
        EXPECT_EQ(got.kept, want.kept);
        EXPECT_EQ(got.added, want.added);
        EXPECT_EQ(got.removed, want.removed);
        EXPECT_EQ(got.unchanged, want.unchanged);
        // Lines moved in from outside the block are compared with their old line number and full
        // old text, so the count must agree first.
        ASSERT_EQ(got.adopted.size(), want.adopted.size());
        for (std::size_t i = 0; i < want.adopted.size(); ++i) {
            EXPECT_EQ(got.adopted[i].line, want.adopted[i].line);
            EXPECT_EQ(got.adopted[i].text, want.adopted[i].text);
        }
    }
    // Synced once more from the same lines, the file stays as it is.
    if (synced.bytes.empty()) return;
    std::vector<SourceLines> again = c.sources;
    // A source that the first sync left alone is marked as kept for the second. Otherwise the
    // second run might be asked for a different decision, and the comparison would no longer show
    // that a repeated sync changes nothing.
    for (std::size_t s = 0; s < again.size(); ++s) again[s].keep |= synced.changes[s].kept;
    EXPECT_EQ(synced_file(synced.bytes, "OWN", again, title).bytes, synced.bytes);
}

// The counts compare the new lines of a block with its former ones, or on a first sync with the
// lines moved in. A line with an altered date counts once as added and once as removed.
BlockChange change(bool had_block, int added, int removed, int unchanged,
                   std::vector<AdoptedLine> adopted = {}) {
    BlockChange made;
    made.had_block = had_block;
    made.added = added;
    made.removed = removed;
    made.unchanged = unchanged;
    made.adopted = std::move(adopted);
    return made;
}

// The lines a kept block already holds count as unchanged, so a source without a block gives 0.
BlockChange kept(bool had_block, int lines) {
    BlockChange made = change(had_block, 0, 0, lines);
    made.kept = true;
    return made;
}

// Its LF line ends matter: the block lines added to a file follow the line ends found there, and
// CR LF is expected only for a new file or one that already uses it.
const std::string mine = "Mine\nR0412     Renew the car insurance.\n";
// Placed after a block to show that the block is replaced where it stands and not moved to the
// end.
const std::string tail = "R1224     Buy presents\n";
// Serves both as the block found in a file and as the one expected from a sync, so its two lines
// must match those the cases give for /a.
const std::string block_a = begin_note("/a") + "B0305     Ann\nB0401     Ben\n" + end_note("/a");

INSTANTIATE_TEST_SUITE_P(
    Blocks, SyncedBlocks,
    ::testing::Values(
        SyncCase{"a_new_file_gets_the_title_and_cr_lf",
                 "",
                 {replace("/a", {"B0305     Ann"})},
                 "New title\r\n" + block_begin_line("/a") + "\r\nB0305     Ann\r\n" +
                     block_end_line("/a") + "\r\n",
                 {change(false, 1, 0, 0)}},
        SyncCase{"the_first_sync_puts_the_block_at_the_end",
                 mine,
                 {replace("/a", {"B0305     Ann", "B0401     Ben"})},
                 mine + block_a,
                 {change(false, 2, 0, 0)}},
        SyncCase{"an_unchanged_source_leaves_every_byte",
                 mine + block_a + tail,
                 {replace("/a", {"B0305     Ann", "B0401     Ben"})},
                 mine + block_a + tail,
                 {change(true, 0, 0, 2)}},
        SyncCase{"a_change_is_replaced_in_place",
                 mine + block_a + tail,
                 {replace("/a", {"B0305     Ann", "B0402     Ben"})},
                 mine + begin_note("/a") + "B0305     Ann\nB0402     Ben\n" + end_note("/a") + tail,
                 {change(true, 1, 1, 1)}},
        SyncCase{"edits_inside_a_block_are_replaced",
                 mine + begin_note("/a") + "B0305     Ann, my own words\n* my note\n" +
                     end_note("/a"),
                 {replace("/a", {"B0305     Ann", "B0401     Ben"})},
                 mine + block_a,
                 {change(true, 2, 2, 0)}},
        SyncCase{"a_source_with_no_lines_empties_its_block",
                 mine + block_a + tail,
                 {replace("/a", {})},
                 mine + begin_note("/a") + end_note("/a") + tail,
                 {change(true, 0, 2, 0)}},
        SyncCase{"a_second_source_keeps_its_block",
                 mine + block_a + begin_note("/b") + "R0101     Bee\n" + end_note("/b") + tail,
                 {replace("/a", {"B0305     Ann"}), keep("/b")},
                 mine + begin_note("/a") + "B0305     Ann\n" + end_note("/a") + begin_note("/b") +
                     "R0101     Bee\n" + end_note("/b") + tail,
                 {change(true, 0, 1, 1), kept(true, 1)}},
        SyncCase{"a_kept_source_without_a_block_gets_none",
                 mine,
                 {keep("/b"), replace("/a", {"B0305     Ann", "B0401     Ben"})},
                 mine + block_a,
                 {kept(false, 0), change(false, 2, 0, 0)}},
        SyncCase{"blocks_of_sources_not_named_stay",
                 mine + begin_note("/b") + "R0101     Bee\n" + end_note("/b"),
                 {replace("/a", {"B0305     Ann", "B0401     Ben"})},
                 mine + begin_note("/b") + "R0101     Bee\n" + end_note("/b") + block_a,
                 {change(false, 2, 0, 0)}},
        // Imported before with --into: the same kind, date, flag and text,
        // whatever the year columns and line end.
        SyncCase{"the_first_sync_moves_in_the_lines_it_gives",
                 "Mine\r\nB0305     Ann\r\nR0412     Renew\r\nB04011980 Ben\r\nB0401     Bob\r\n",
                 {replace("/a", {"B0305     Ann", "B0401     Ben"})},
                 "Mine\r\nR0412     Renew\r\nB0401     Bob\r\n" + block_begin_line("/a") +
                     "\r\nB0305     Ann\r\nB0401     Ben\r\n" + block_end_line("/a") + "\r\n",
                 {change(false, 1, 1, 1, {{2, "B0305     Ann"}, {4, "B04011980 Ben"}})}},
        SyncCase{"a_later_sync_moves_nothing_in",
                 mine + "B0305     Ann\n" + block_a,
                 {replace("/a", {"B0305     Ann", "B0401     Ben"})},
                 mine + "B0305     Ann\n" + block_a,
                 {change(true, 0, 0, 2)}},
        SyncCase{"a_line_moves_into_one_block_only",
                 mine + "B0305     Ann\n",
                 {replace("/a", {"B0305     Ann"}), replace("/b", {"B0305     Ann"})},
                 mine + begin_note("/a") + "B0305     Ann\n" + end_note("/a") + begin_note("/b") +
                     "B0305     Ann\n" + end_note("/b"),
                 {change(false, 0, 0, 1, {{3, "B0305     Ann"}}), change(false, 1, 0, 0)}},
        SyncCase{"a_last_line_without_its_line_feed_gets_one",
                 "Mine\nR0412     Renew",
                 {replace("/a", {"B0305     Ann"})},
                 "Mine\nR0412     Renew\n" + begin_note("/a") + "B0305     Ann\n" + end_note("/a"),
                 {change(false, 1, 0, 0)}},
        SyncCase{"notes_that_only_look_like_block_lines_are_the_users",
                 "* >>> synced from /a\n" + mine + "* >>> synced from /a, said I\n",
                 {replace("/a", {"B0305     Ann"})},
                 "* >>> synced from /a\n" + mine + "* >>> synced from /a, said I\n" +
                     begin_note("/a") + "B0305     Ann\n" + end_note("/a"),
                 {change(false, 1, 0, 0)}}));

// The sources are taken in their order: one whose lines would give a day
// more lines than a run holds keeps its block, and the others are synced.
TEST(SyncBlocks, ASourceThatWouldCrowdADayKeepsItsBlock) {
    // Sixty lines for June 15 stay below the limit of 100 when one source gives them, but two such
    // sources go over it.
    std::vector<std::string> crowd;
    for (int i = 0; i < 60; ++i) crowd.push_back("B0615     Person " + std::to_string(i));
    // Only /b has a block beforehand, so keeping it can be told apart from having none.
    const std::string file = mine + begin_note("/b") + "R0101     Bee\n" + end_note("/b");
    // The order decides who gives way: /a is taken first and fits, /b would then bring the day to
    // 120 and is kept, and /c is tried after that.
    const SyncedFile synced = synced_file(
        file, "OWN", {replace("/a", crowd), replace("/b", crowd), replace("/c", {"R0101     C"})},
        title);
    // The old block of /b stays in its place, and the new blocks follow at the end in the order of
    // their sources.
    std::string want =
        mine + begin_note("/b") + "R0101     Bee\n" + end_note("/b") + begin_note("/a");
    for (const std::string& line : crowd) want += line + "\n";
    want += end_note("/a") + begin_note("/c") + "R0101     C\n" + end_note("/c");
    EXPECT_EQ(synced.bytes, want);
    ASSERT_EQ(synced.changes.size(), 3u);
    EXPECT_FALSE(synced.changes[0].kept);
    EXPECT_TRUE(synced.changes[1].kept);
    // The one line is the reminder already in the block of /b, not one of the sixty refused.
    EXPECT_EQ(synced.changes[1].unchanged, 1);
    // The message counts the day as it would have been, 60 from /a and 60 from /b, though the file
    // written holds only the first 60.
    EXPECT_EQ(synced.changes[1].crowded,
              std::vector<std::string>{"June 15: 120 lines, where a run stops with error 3 "
                                       "after 100"});
    // A source that is held back does not stop those after it.
    EXPECT_FALSE(synced.changes[2].kept);
}

// One field tells both outcomes: a name to expect, or empty for an argument that must be refused
// with a reason.
struct NameCase {
    std::string argument;
    std::string name; // empty: refused
};

TEST(SyncBlocks, ASourceIsNamedByItsAbsolutePathAsWritten) {
    // Relative arguments are completed from the directory the test runs in, so the expected names
    // cannot be written out in full.
    const std::string here = std::filesystem::current_path().string();
    // Doubled slashes, dots and closing slashes go, and ".." takes away the part before it, or
    // nothing at the root: "/../.." is "/". A line feed in a name would break the begin line in
    // two, so it is refused, as are a tab, a C1 control, a byte that is no valid character and a
    // bidirectional override. Other characters beyond ASCII are taken, as are blanks and
    // semicolons.
    const NameCase cases[] = {
        {"/home/anna/contacts", "/home/anna/contacts"},
        {"/home/anna/contacts/", "/home/anna/contacts"},
        {"//home//anna/./contacts//", "/home/anna/contacts"},
        {"/home/anna/../bob/contacts", "/home/bob/contacts"},
        {"/../..", "/"},
        {"/", "/"},
        {"contacts", here + "/contacts"},
        {"./book/../contacts/", here + "/contacts"},
        {"/home/anna/Kontakte \xc3\xbc; each nivex-import --sync replaces these lines",
         "/home/anna/Kontakte \xc3\xbc; each nivex-import --sync replaces these lines"},
        {"-", ""},
        {"", ""},
        {"/home/anna/con\ntacts", ""},
        {"/home/anna/con\ttacts", ""},
        {"/home/anna/\xc2\x85", ""},
        {"/home/anna/\x85", ""},
        {"/home/anna/\xe2\x80\xae", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.argument);
        std::string why;
        EXPECT_EQ(source_name(c.argument, why), c.name);
        // A reason must be given exactly when the name is refused; a reason beside a usable name
        // fails too.
        EXPECT_EQ(why.empty(), !c.name.empty()) << why;
    }
}

// A block's notes are notes to nivex-check, whatever the name, and a name
// that holds the very words of a begin line still closes its own block.
TEST(SyncBlocks, TheNotesOfABlockAreNoLinesOfADay) {
    const std::string odd = "/home/anna/Kontakte \xc3\xbc, 1999; each nivex-import --sync "
                            "replaces these lines";
    // Three blocks in a row: one with the awkward name, an empty one, and one whose notes run past
    // 4000 characters, far longer than an event line here.
    const std::string file = "Mine\n" + begin_note(odd) + "B0615     Ann\n" + end_note(odd) +
                             begin_note("/a") + end_note("/a") +
                             begin_note(std::string(4000, 'x')) + end_note(std::string(4000, 'x'));
    // The same bytes are checked as a personal file and as a month file; the one dated line is for
    // June 15, which suits both.
    EXPECT_TRUE(check_event_bytes("NIVEX.OWN", file).empty());
    EXPECT_TRUE(check_event_bytes("NIVEX.JUN", file).empty());
    // Only the first block is synced, and its date moves from June 15 to June 16. The empty block
    // and the very long notes must come through byte for byte.
    const SyncedFile synced = synced_file(file, "OWN", {replace(odd, {"B0616     Ann"})}, title);
    EXPECT_TRUE(synced.faults.empty());
    EXPECT_EQ(synced.bytes, "Mine\n" + begin_note(odd) + "B0616     Ann\n" + end_note(odd) +
                                begin_note("/a") + end_note("/a") +
                                begin_note(std::string(4000, 'x')) +
                                end_note(std::string(4000, 'x')));
}

} // namespace
} // namespace nivex::tools
