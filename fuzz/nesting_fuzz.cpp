// Arbitrary bytes as an iCalendar text for the check of its BEGIN and END
// lines that runs before libical reads it. What it gives libical nests no
// deeper than the limit, closes every component it opens in order, holds no
// event inside an event and marks each event with its line; a text it
// refuses does nest too deep, at the line it names.
#include "fuzz/harness.hpp"
#include "platform/ascii.hpp"
#include "tools/import/component_nesting.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace {

using nivex::fuzz::expect;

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

std::string name_after(const std::string& line, std::string_view head) {
    if (line.size() <= head.size() || !nivex::same_folded(line.substr(0, head.size()), head))
        return {};
    std::string name = line.substr(head.size());
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
        name.pop_back();
    return nivex::upper_cased(name);
}

// The deepest nesting of the text's BEGIN lines, END lines ignored when they
// close nothing open, as the check does.
int deepest_of(const std::vector<std::string>& lines) {
    std::vector<std::string> open;
    int deepest = 0;
    for (const std::string& line : lines) {
        if (std::string name = name_after(line, "BEGIN:"); !name.empty()) {
            if (name == "VEVENT" || name == "VCALENDAR")
                for (std::size_t i = open.size(); i-- > 0;)
                    if (open[i] == name) {
                        open.resize(i);
                        break;
                    }
            open.push_back(name);
            deepest = std::max(deepest, static_cast<int>(open.size()));
        } else if (const std::string closed = name_after(line, "END:"); !closed.empty()) {
            for (std::size_t i = open.size(); i-- > 0;)
                if (open[i] == closed) {
                    open.resize(i);
                    break;
                }
        }
    }
    return deepest;
}

void check_given(const std::vector<std::string>& lines) {
    std::vector<std::string> open;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::string name = name_after(lines[i], "BEGIN:"); !name.empty()) {
            const bool event = name == "VEVENT";
            for (const std::string& outer : open) expect(!event || outer != "VEVENT");
            open.push_back(name);
            expect(open.size() <= static_cast<std::size_t>(nivex::tools::deepest_nesting));
            if (event) {
                expect(i + 1 < lines.size());
                expect(lines[i + 1].starts_with(std::string(nivex::tools::line_mark) + ":"));
            }
        } else if (const std::string closed = name_after(lines[i], "END:"); !closed.empty()) {
            expect(!open.empty() && open.back() == closed);
            open.pop_back();
        }
    }
    expect(open.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    nivex::tools::CheckedCalendar checked;
    const int accepted = nivex::tools::check_nesting(bytes, checked);
    const std::vector<std::string> lines = logical_lines(bytes);
    if (!accepted) {
        expect(checked.too_deep_at >= 1 && checked.too_deep_at <= lines.size() + size);
        expect(deepest_of(lines) > nivex::tools::deepest_nesting);
        return 0;
    }
    expect(deepest_of(lines) <= nivex::tools::deepest_nesting);
    // Linear: each BEGIN adds at most its mark and the END of what it closes.
    expect(checked.text.size() <= 4 * size + 64);
    check_given(logical_lines(checked.text));
    return 0;
}
