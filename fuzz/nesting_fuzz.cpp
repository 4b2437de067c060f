// Arbitrary bytes as an iCalendar text for the check of its content lines
// that runs before libical reads any of it. What it gives libical of each
// component begins and ends as that component, holds only the observances
// of a zone, keeps within the limits, carries no TZID parameter and stays
// within a bound linear in the input; a text it refuses does nest deeper
// than the limit, counting every BEGIN.
#include "fuzz/harness.hpp"
#include "platform/ascii.hpp"
#include "tools/import/component_nesting.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nivex::fuzz::expect;
namespace tools = nivex::tools;

// The text's lines as libical reads them: folds joined, line ends gone.
std::vector<std::string> logical_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        while (line.ends_with('\r')) line.remove_suffix(1);
        const bool fold = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (fold && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.emplace_back(line);
        at = end + 1;
    }
    return lines;
}

bool has_name(const std::string& line, std::string_view name) {
    return line.size() > name.size() && nivex::same_folded(line.substr(0, name.size()), name) &&
           (line[name.size()] == ':' || line[name.size()] == ';');
}

// The colon that ends a line's name and parameters: the first outside
// double quotes, else the first.
std::size_t head_end(const std::string& line) {
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '"') quoted = !quoted;
        if (line[at] == ':' && !quoted) return at;
    }
    return line.find(':');
}

// The component a BEGIN or END line names, upper-cased.
std::string component_of(const std::string& line) {
    const std::size_t colon = head_end(line);
    std::string name = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
        name.pop_back();
    return nivex::upper_cased(name);
}

// The deepest nesting of the text's BEGIN lines, whatever they name, an
// END ignored when it closes nothing open, as the check counts.
int deepest_of(const std::vector<std::string>& lines) {
    std::vector<std::string> open;
    int deepest = 0;
    for (const std::string& line : lines) {
        const bool begins = has_name(line, "BEGIN");
        if (!begins && !has_name(line, "END")) continue;
        const std::string name = component_of(line);
        const bool closes = !begins || name == "VEVENT" || name == "VCALENDAR";
        if (closes)
            for (std::size_t i = open.size(); i-- > 0;)
                if (open[i] == name) {
                    open.resize(i);
                    break;
                }
        if (!begins) continue;
        open.push_back(name);
        deepest = std::max(deepest, static_cast<int>(open.size()));
        if (deepest > tools::deepest_nesting) return deepest;
    }
    return deepest;
}

// One component's text: its BEGIN and END, inside them only `inner`
// components, each property line within the limits and its TZIDs renamed.
void check_given(const tools::GivenComponent& given, std::string_view kind,
                 std::string_view inner) {
    const std::vector<std::string> lines = logical_lines(given.text);
    expect(lines.size() >= 2);
    expect(lines.front() == "BEGIN:" + std::string(kind));
    expect(lines.back() == "END:" + std::string(kind));
    std::vector<std::string> open;
    std::map<std::string, int> counts;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("BEGIN:")) {
            const std::string name = line.substr(6);
            expect(open.empty() && inner.find(name) != std::string_view::npos);
            open.push_back(name);
            counts.clear();
            continue;
        }
        if (line.starts_with("END:")) {
            expect(!open.empty() && open.back() == line.substr(4));
            open.pop_back();
            counts.clear();
            continue;
        }
        const std::size_t head = line.find_first_of(";:");
        expect(head != std::string::npos && head > 0);
        expect(++counts[nivex::upper_cased(line.substr(0, head))] <=
               tools::most_properties_of_a_name);
        expect(line.size() <= tools::longest_content_line +
                                  (tools::zone_parameter.size() - 4) * tools::most_parameters);
        const std::string upper = nivex::upper_cased(line);
        for (std::size_t at = upper.find(";TZID="); at != std::string::npos;
             at = upper.find(";TZID=", at + 1)) {
            // Only inside a quoted value, or the value after the head.
            const std::string before = line.substr(0, at);
            const bool in_quotes = std::count(before.begin(), before.end(), '"') % 2 == 1;
            expect(in_quotes || before.find(':') != std::string::npos);
        }
    }
    expect(open.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tools::CheckedCalendar checked;
    const int accepted = tools::check_nesting(bytes, checked);
    const std::vector<std::string> lines = logical_lines(bytes);
    if (!accepted) {
        expect(checked.too_deep_at >= 1 && checked.too_deep_at <= lines.size() + size);
        expect(deepest_of(lines) > tools::deepest_nesting);
        return 0;
    }
    expect(deepest_of(lines) <= tools::deepest_nesting);
    std::size_t given = 0;
    for (const tools::GivenComponent& event : checked.events) {
        given += event.text.size();
        if (event.inside_other || event.oversize != tools::Oversize::none) {
            expect(event.text.empty() || event.inside_other);
            continue;
        }
        check_given(event, "VEVENT", "");
    }
    for (const tools::GivenComponent& zone : checked.zones) {
        given += zone.text.size();
        if (zone.oversize == tools::Oversize::none)
            check_given(zone, "VTIMEZONE", "STANDARD DAYLIGHT");
    }
    // Linear: each line once, with its renamed TZIDs, a line end and the
    // BEGIN and END of what holds it.
    expect(given <= 3 * size + 64 * (checked.events.size() + checked.zones.size() + 1));
    return 0;
}
