#pragma once

#include "events/record.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nivex {

// Screen rows since the last page break, as the page rule counts them: 4 for
// the banner and greeting, 2 for a header, 1 for a line, and each row more
// that a line wider than the terminal wraps onto.
inline std::int16_t line_count = 0;

// The screen a page is laid out for. A line goes to the next page when the
// count before it, with the rows it wraps onto, would pass `last_count`.
struct Page {
    int last_count;
    // Where the terminal wraps a line; 0 where nothing wraps.
    std::size_t columns;
};

// The fixed page fills 27 rows: prompts before lines 18, 42, 66 and 90 of
// one long section. A report into a file or a pipe keeps it byte for byte.
inline constexpr int fixed_rows = 27;
// Fewer rows would leave next to nothing between two prompts.
inline constexpr int fewest_rows = 10;
// The rows of a page that its count leaves out: the prompt's three (a blank
// row, the prompt, the row the next line starts on), the line after a
// prompt, which goes uncounted, and the one row by which a page's last line
// takes the count past `last_count`.
inline constexpr int rows_past_last_count = 5;
inline constexpr Page fixed_page{fixed_rows - rows_past_last_count, 0};

// The page for a terminal of `rows` and `columns`, 0 for what it does not
// tell: an untold size, or 27 rows and more, counts as the fixed 27 rows;
// fewer than 10 count as 10.
Page terminal_page(int rows, int columns);

// The page for standard output as it is now: the fixed page when it is no
// terminal.
Page output_page();

// The rows past its first that a line `width` columns wide takes on the
// page; a line taller than the page counts as one page.
int extra_rows(std::size_t width, const Page& page);

// Reads the page's size. The report asks at each page start, so a window
// resized at a prompt counts for the page after it.
using PageReader = Page (*)();

// How a line is printed: its text after 11 blanks; after 3 blanks; "   In "
// and the line from its year column on; or not at all (a year with a flag
// that is neither blank nor C).
enum class LineForm { continuation, plain, dated, none };

// What each form writes before the line: a dated line goes on from its year
// column, the others from their text.
inline constexpr std::string_view continuation_lead = "           ";
inline constexpr std::string_view plain_lead = "   ";
inline constexpr std::string_view dated_lead = "   In ";

LineForm line_form(const EventRecord& record);

// The screen's 80 columns, which the tools check a printed line against.
inline constexpr std::size_t screen_width = 80;
// The columns before a line's text in each of the forms; a dated line shows
// its year columns ("   In 1990 ") before it.
inline constexpr std::size_t dated_indent = dated_lead.size() + (text_column - year_column);
inline constexpr std::size_t continuation_indent = continuation_lead.size();
inline constexpr std::size_t plain_indent = plain_lead.size();
inline constexpr std::size_t prints_nothing = std::string::npos;

// The screen columns before a record's text, or prints_nothing.
std::size_t text_indent(const EventRecord& record);

// The text as the screen shows it: without the CR before the line's end.
std::string_view shown_text(const EventRecord& record);

// Writes the stored lines in their sections, birthdays, events, reminders,
// with a pause after every page when `pause` is set.
void print_report(bool pause, PageReader read_page);

} // namespace nivex
