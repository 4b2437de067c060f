/*
 * Finds the path of each month file in a directory and whether it exists, and prints the skip
 * counts to standard error.
 */
#include "tools/import/output.hpp"

#include "calendar/date_context.hpp"
#include "platform/file_tests.hpp"

#include <cstdio>

namespace nivex::tools {

int month_file_names(const std::string& dir, MonthFileNames& names, std::string& why) {
    const std::string prefix = dir.ends_with('/') ? dir : dir + "/";
    for (std::size_t month = 1; month <= 12; ++month) {
        const std::string wanted = "NIVEX." + std::string(month_abbreviations[month]);
        // The name the program itself would open in that directory.
        std::string name;
        const int found = platform::opened_entry(dir, wanted, name, why);
        // Below 0 the lookup itself failed, which is not the same as 0, no such file: taking it
        // for a free name could hide a file that exists.
        if (found < 0) return 0;
        names.exists[month] = found == 1;
        names.path[month] = prefix + (found == 1 ? name : wanted);
    }
    return 1;
}

void print_skip_counts(const ImportState& state) {
    for (std::size_t why = 0; why < skip_reasons; ++why)
        if (state.skipped[why])
            std::fprintf(stderr, "  %7d  %.*s\n", state.skipped[why],
                         static_cast<int>(skip_table[why].text.size()),
                         skip_table[why].text.data());
}

} // namespace nivex::tools
