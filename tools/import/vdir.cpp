/*
 * Gathers the paths of the .vcf and .ics files under a folder, taking the names of each folder in
 * sorted order. vdir_files empties the list and walk fills it, calling itself for subfolders. The
 * first folder that cannot be listed stops the whole walk with 0, and the paths found before it
 * stay in the list.
 */
#include "tools/import/vdir.hpp"

#include "platform/ascii.hpp"
#include "platform/file_system.hpp"

#include <algorithm>
#include <string_view>

namespace nivex::tools {

namespace {

bool ends_folded(std::string_view name, std::string_view ending) {
    return name.size() > ending.size() &&
           same_folded(name.substr(name.size() - ending.size()), ending);
}

bool left_aside(std::string_view name) {
    return name.starts_with('.') || name.starts_with('#') || name.ends_with('~');
}

bool is_entry_file(std::string_view name) {
    return ends_folded(name, ".vcf") || ends_folded(name, ".ics");
}

int walk(const std::string& dir, std::vector<std::string>& files, std::string& why) {
    std::vector<std::string> names;
    if (!platform::list_directory(dir, names, why)) {
        why = dir + ": cannot list the folder: " + why;
        return 0;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (left_aside(name)) continue;
        const std::string path = dir + "/" + name;
        // Only what entry_status calls a directory is entered; an entry that is one only by
        // followed_status is neither entered nor listed.
        const platform::EntryKind kind = platform::entry_status(path).kind;
        if (kind == platform::EntryKind::directory) {
            if (!walk(path, files, why)) return 0;
        } else if (is_entry_file(name) &&
                   platform::followed_status(path).kind != platform::EntryKind::directory) {
            files.push_back(path);
        }
    }
    return 1;
}

} // namespace

int vdir_files(const std::string& dir, std::vector<std::string>& files, std::string& why) {
    files.clear();
    return walk(dir, files, why);
}

} // namespace nivex::tools
