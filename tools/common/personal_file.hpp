#pragma once

#include <string>

namespace nivex::tools {

// The data directory that nivex-setup noted in
// ${XDG_CONFIG_HOME:-~/.config}/nivex/data-dir, else
// ${XDG_DATA_HOME:-~/.local/share}/nivex; 0 with the reason in `why` when
// HOME is needed and not set.
int data_directory(std::string& dir, std::string& why);

// The personal file that nivex opens in that directory (NIVEX.OWN, or the
// name it finds in another case), which nivex-add and nivex-import --sync
// write by default; 0 with the reason in `why`, which tells how to name a
// file instead with `option`.
int personal_file(std::string& path, std::string& why, const char* option);

} // namespace nivex::tools
