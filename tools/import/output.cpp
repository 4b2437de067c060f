#include "tools/import/output.hpp"

#include "calendar/date_context.hpp"
#include "platform/files.hpp"

namespace nivex::tools {

MonthFileNames month_file_names(const std::string& dir) {
    MonthFileNames names;
    const std::string prefix = dir.ends_with('/') ? dir : dir + "/";
    for (int month = 1; month <= 12; ++month) {
        const std::string wanted = "NIVEX." + std::string(month_abbreviations[month]);
        // The name the program itself would open in that directory.
        const std::string name = platform::matching_entry(prefix, wanted);
        names.exists[month] = !name.empty();
        names.path[month] = prefix + (name.empty() ? wanted : name);
    }
    return names;
}

} // namespace nivex::tools
