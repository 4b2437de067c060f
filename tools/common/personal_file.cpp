#include "tools/common/personal_file.hpp"

#include "platform/environment.hpp"
#include "platform/file_tests.hpp"
#include "platform/whole_reads.hpp"

#include <string_view>

namespace nivex::tools {

namespace {

constexpr std::string_view personal_file_name = "NIVEX.OWN";

std::string value_of(const char* name) {
    const char* value = platform::environment_value(name);
    return value ? value : "";
}

// An XDG base directory counts only when it is absolute, as nivex-setup
// reads it too.
std::string base_directory(const char* name) {
    std::string value = value_of(name);
    return value.starts_with('/') ? value : std::string();
}

} // namespace

int data_directory(std::string& dir, std::string& why) {
    const std::string home = value_of("HOME");
    std::string config = base_directory("XDG_CONFIG_HOME");
    std::string data = base_directory("XDG_DATA_HOME");
    if (home.empty() && (config.empty() || data.empty())) {
        why = "HOME is not set";
        return 0;
    }
    if (config.empty()) config = home + "/.config";
    if (data.empty()) data = home + "/.local/share";
    // Only a missing note means the default: one that is there but cannot
    // be read names a directory that the user would not get.
    const std::string note = config + "/nivex/data-dir";
    std::string noted;
    if (platform::read_whole_file(note, noted, why)) {
        dir = noted.substr(0, noted.find('\n'));
        if (!dir.empty()) return 1;
    } else if (platform::names_a_file(note)) {
        why = note + ": " + why;
        return 0;
    }
    dir = data + "/nivex";
    return 1;
}

int personal_file(std::string& path, std::string& why, const char* option) {
    std::string dir;
    if (!data_directory(dir, why)) {
        why += std::string("; name the file with ") + option;
        return 0;
    }
    if (!platform::is_directory(dir)) {
        why = dir + ": no such directory; run nivex-setup first, or name the file with " + option;
        return 0;
    }
    std::string found;
    const int held = platform::opened_entry(dir, personal_file_name, found, why);
    if (held < 0) {
        why = dir + ": " + why;
        return 0;
    }
    path = dir + "/" + (held ? found : std::string(personal_file_name));
    return 1;
}

} // namespace nivex::tools
