#pragma once

#include <string>
#include <string_view>

namespace nivex::tools {

// A text as one line of an event file: the blanks of a text (a line feed
// that an escape gave, a tab, CR, VT, FF) become blanks, runs of blanks one,
// and the ends lose theirs. Other control bytes stay for drop_controls.
std::string one_line(std::string_view text);

// Takes out of an imported text the characters a terminal would obey, by
// the rule of control_at (tools/common/controls.hpp) that nivex-check and
// nivex-add apply too; the blanks they leave become one. Gives how many it
// took out.
int drop_controls(std::string& text);

// True when `text` holds control characters and nothing else but the blanks
// they would leave: a text that drop_controls, when all texts are taken
// through it at the end of a read, makes empty.
bool only_controls(std::string_view text);

// True when the first line of `bytes` that is not blank, after a byte order
// mark, is `line` (in any case, blanks around it ignored).
bool first_line_is(std::string_view bytes, std::string_view line);

// The bytes without the UTF-8 byte order mark that may begin them.
std::string_view without_byte_order_mark(std::string_view bytes);

// The bytes with each line end as one line feed: LF, CR LF, CR CR LF (as iOS
// writes it) and a CR alone.
std::string with_line_feeds(std::string_view bytes);

// The UTF-8 bytes of a code point, added to `text`.
void append_utf8(std::string& text, char32_t code);

// UTF-16 with a byte order mark becomes UTF-8, in place; 1 when the bytes
// can be read as they are now, 0 with the reason in `why` for UTF-16 without
// a mark, which is told by its NUL bytes.
int as_utf8(std::string& bytes, std::string& why);

} // namespace nivex::tools
