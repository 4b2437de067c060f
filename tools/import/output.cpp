#include "tools/import/output.hpp"

#include "calendar/date_context.hpp"
#include "platform/whole_files.hpp"

#include <algorithm>

namespace nivex::tools {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool same_folded(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

} // namespace

MonthFileNames month_file_names(const std::string& dir) {
    MonthFileNames names;
    const std::vector<std::string> present = platform::directory_names(dir);
    for (int month = 1; month <= 12; ++month) {
        const std::string wanted = "NIVEX." + std::string(month_abbreviations[month]);
        // The exact name first, then the first in byte order that differs in case only.
        std::string name;
        for (const std::string& entry : present)
            if (entry == wanted ||
                (same_folded(entry, wanted) && name != wanted && (name.empty() || entry < name)))
                name = entry;
        names.exists[month] = !name.empty();
        names.path[month] = (dir.ends_with('/') ? dir : dir + "/") + (name.empty() ? wanted : name);
    }
    return names;
}

} // namespace nivex::tools
