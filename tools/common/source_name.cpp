/*
 * Turns a command-line argument into an absolute path by editing text alone. Names that cannot be
 * used are refused first, then a relative one is put behind the current directory, and finally the
 * parts are split at slashes and joined again. An empty result always means refusal, since the
 * root comes back as "/".
 */
#include "tools/common/source_name.hpp"

#include "platform/file_system.hpp"
#include "tools/common/controls.hpp"

#include <algorithm>
#include <vector>

namespace nivex::tools {

std::string source_name(std::string_view argument, std::string& why) {
    if (argument == "-") {
        why = "--sync reads no standard input: name a file or a folder";
        return {};
    }
    if (argument.empty()) {
        why = "--sync needs the name of a file or a folder, not an empty one";
        return {};
    }
    if (const std::size_t at = find_control(argument); at != std::string_view::npos) {
        why = std::string(argument) + ": the name holds the control character " +
              code_point_name(control_at(argument, at).code) + ", which no line can name";
        return {};
    }
    std::string path(argument);
    if (!path.starts_with('/')) {
        const std::string here = platform::current_directory();
        if (here.empty()) {
            why = path + ": the current directory has no name to make it absolute";
            return {};
        }
        path = here + "/" + path;
    }
    // "." and ".." as written, as `realpath -s` takes them: links are not followed.
    std::vector<std::string_view> parts;
    // Traced: "/a/./b/../c/" pushes a and b, drops b at "..", pushes c, and gives "/a/c". The
    // parts are views into `path`, which must not change until they are joined.
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string_view part = std::string_view(path).substr(at, slash - at);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is ignored, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string name;
    for (const std::string_view part : parts) name.append("/").append(part);
    return name.empty() ? "/" : name;
}

} // namespace nivex::tools
