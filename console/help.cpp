/*
 * Clears the screen, writes the banner and the help texts in order, and ends the process. Because
 * show_help does not return, words after HELP are not parsed and no report follows, while a CLEAR
 * or date word before it has already acted.
 */
#include "console/help.hpp"

#include "console/errors.hpp"
#include "console/output.hpp"
#include "console/screen.hpp"
#include "platform/process.hpp"

#include <array>
#include <string_view>

namespace nivex {

namespace {

// Option names start in column 18 and every dash stands in column 29; the
// last text ends in a single LF.
constexpr std::array<std::string_view, 15> help_texts{
    "\r\n\nNIVEX tells you what happened on this date in history",
    "\r\nor reminds you of personal events.  Today's date will be",
    "\r\nused or you can supply one of your own.  Read the DOC file.",
    "\r\n\nSyntax:  NIVEX  { options }       e.g. NIVEX CLEAR WAIT 0628",
    "\r\n\nOptions:          ALT fn     - alternate data filename",
    "\r\n                  CLEAR      - clear the screen first",
    "\r\n                  DIR path   - directory of data files",
    "\r\n                  HELP       - display these messages",
    "\r\n                  MMDD       - a date like 0401",
    "\r\n                  NOPAUSE    - no full screen pause",
    "\r\n                  ONCE       - run only once each day",
    "\r\n                  WAIT       - wait for keystroke at the end",
    "\r\n\nYou can redirect output with >filename at the end of the line.",
    "\r\n\nSend new dates or comments to:",
    "\r\n\nThe NIVEX project <nivex@example.org>\n",
};

} // namespace

void show_help() {
    clear_screen();
    write_text(banner);
    // write_text adds no line break, so each text brings its own at the front, which also parts
    // the first one from the banner.
    for (const std::string_view text : help_texts) write_text(text);
    // The same status as fail_with, so a caller cannot tell help from an error by status alone.
    platform::end_process(1);
}

} // namespace nivex
