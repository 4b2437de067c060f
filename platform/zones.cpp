/*
 * Converts between calendar fields and seconds by switching the C library's time zone through TZ.
 * Zone names are turned into file paths inside the zone database, and the user's own TZ value goes
 * through the same lookup before it is used. The environment and the remembered setting are shared
 * by the whole process and have no lock here, so calls must not overlap between threads.
 */
#include "platform/zones.hpp"

#include "platform/ascii.hpp"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace nivex::platform {

namespace {

bool is_zone_character(char c) {
    return is_letter(c) || is_digit(c) || c == '_' || c == '-' || c == '+';
}

bool is_zone_name(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    std::size_t part = 0;
    // Runs one step past the last character, so that the end closes the final part as a slash
    // does. An empty part fails the name, as in "/Europe", "Europe//Paris" or "Europe/".
    for (std::size_t at = 0; at <= name.size(); ++at) {
        if (at < name.size() && name[at] != '/') {
            if (!is_zone_character(name[at])) return false;
            continue;
        }
        const std::string_view piece = name.substr(part, at - part);
        if (piece.empty()) return false;
        part = at + 1;
    }
    return true;
}

// The TZ value that the C library is under now: "" for none, "\1" before
// the first switch.
std::string& current_setting() {
    static std::string setting = "\1";
    return setting;
}

// The user's own setting, checked: empty for the system's zone.
const std::string& user_setting() {
    static const std::string setting = [] {
        const char* value = std::getenv("TZ");
        if (!value) return std::string();
        std::string_view tz = value;
        // Set but empty means UTC, which needs a text of its own because an empty result here
        // stands for the system's zone.
        if (tz.empty()) return std::string("UTC0");
        if (tz.starts_with(':')) tz.remove_prefix(1);
        const std::string prefix = std::string(zone_database) + "/";
        if (tz.starts_with(prefix)) tz.remove_prefix(prefix.size());
        // The leading colon makes the C library take the value as a file, not as a rule.
        if (const std::string file = zone_file(tz); !file.empty()) return ":" + file;
        if (tz == "/etc/localtime") return std::string();
        // A rule such as "CET-1CEST,M3.5.0,M10.5.0/3" names no file; any
        // other path is not followed, and the C library's default, UTC, holds.
        const bool rule = !tz.starts_with('/') && tz.find("..") == std::string_view::npos;
        return rule ? std::string(tz) : std::string("UTC0");
    }();
    return setting;
}

// `value` empty for the system's zone.
void use_setting(const std::string& value) {
    std::string& current = current_setting();
    // Repeated conversions in one zone skip the environment change and tzset.
    if (current == value) return;
    if (value.empty())
        ::unsetenv("TZ");
    else
        ::setenv("TZ", value.c_str(), 1);
    ::tzset();
    current = value;
}

void use_user_zone() {
    use_setting(user_setting());
}

} // namespace

std::string zone_file(std::string_view name) {
    if (!is_zone_name(name)) return {};
    const std::string path = std::string(zone_database) + "/" + std::string(name);
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return {};
    const std::string_view real = resolved;
    char database[PATH_MAX];
    const std::string top(zone_database);
    // The database directory may itself be a link, so both sides are compared in resolved form.
    if (!::realpath(top.c_str(), database)) return {};
    // The closing slash keeps out a sibling directory whose name merely begins with the database's
    // name.
    const std::string inside = std::string(database) + "/";
    if (!real.starts_with(inside)) return {};
    struct stat info;
    // A directory in the database, such as "Europe", passes the name check but is no zone.
    if (::stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return std::string(real);
}

std::int64_t seconds_at(const CivilTime& time, const std::string& zone_path) {
    std::tm tm = calendar_fields(time);
    // Without a zone path the fields are read as UTC, and TZ stays as it is.
    if (zone_path.empty()) return static_cast<std::int64_t>(::timegm(&tm));
    use_setting(":" + zone_path);
    return static_cast<std::int64_t>(std::mktime(&tm));
}

CivilTime user_time_at(std::int64_t seconds) {
    // localtime_r need not look at TZ itself, so the switch, with its tzset, comes first.
    use_user_zone();
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!::localtime_r(&moment, &tm)) ::gmtime_r(&moment, &tm);
    // The C library counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int user_year() {
    use_user_zone();
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    return tm.tm_year + 1900;
}

} // namespace nivex::platform
