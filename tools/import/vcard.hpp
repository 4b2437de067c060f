#pragma once

#include "tools/import/source.hpp"

#include <string>
#include <string_view>

namespace nivex::tools {

// Reads the contacts of a vCard file (versions 2.1, 3.0 and 4.0): a birthday
// (BDAY) becomes a birthday entry with its year when the card gives one, an
// anniversary (ANNIVERSARY, X-ANNIVERSARY) a reminder with the year in its
// text. Cards and dates that give no entry are counted in `state`; `path`
// names the file in the notes of a verbose run.
void read_vcards(std::string_view bytes, const std::string& path, ImportState& state);

} // namespace nivex::tools
