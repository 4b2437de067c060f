#pragma once

#include "tools/import/source.hpp"

#include <string>
#include <string_view>

namespace nivex::tools {

// Reads the contacts of a vCard file (versions 2.1, 3.0 and 4.0): a birthday
// (BDAY) becomes a birthday entry with its year when the card gives one, an
// anniversary (ANNIVERSARY and the names contact programs give it, Apple's
// labelled X-ABDATE among them) a reminder with the year in its text, and
// another labelled X-ABDATE a reminder that names the label. Every card and
// every date in it that gives no entry is counted in `state`, a card
// without its END:VCARD too; `path` names the file in the notes of a
// verbose run, with the line of the card or of the date. The bytes come as
// read_input gives them: without a byte order mark, each line ending in LF.
void read_vcards(std::string_view bytes, const std::string& path, ImportState& state);

} // namespace nivex::tools
