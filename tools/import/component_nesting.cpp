/*
 * Rewrites an iCalendar text so that its components nest properly, in one pass over its lines.
 * check_nesting joins folded lines to recognise BEGIN and END, while begin and end keep a stack of
 * open components and write to the output. Lines of other kinds are copied as they stand. What is
 * still open at the end of the text is closed last.
 */
#include "tools/import/component_nesting.hpp"

#include "platform/ascii.hpp"

#include <vector>

namespace nivex::tools {

namespace {

struct Open {
    std::string name; // upper-cased
    std::size_t line;
};

// `out` and `event_lines` refer to the caller's CheckedCalendar, so what is written here is the
// result itself. `open` is a stack with the innermost component last.
struct Nesting {
    std::string& out;
    std::vector<std::size_t>& event_lines;
    std::vector<Open> open;
};

// Past the line feed that ends the line at `at`, or the end of the text.
std::size_t next_line(std::string_view bytes, std::size_t at) {
    const std::size_t feed = bytes.find('\n', at);
    return feed == std::string_view::npos ? bytes.size() : feed + 1;
}

std::string_view without_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

bool is_fold(char c) {
    return c == ' ' || c == '\t';
}

// "VEVENT" from "BEGIN:vevent ", when the line opens with `head`; else empty.
std::string component_name(std::string_view line, std::string_view head) {
    // A bare "BEGIN:" names nothing and gives an empty name, so check_nesting copies it like any
    // other line.
    if (line.size() <= head.size() || !same_folded(line.substr(0, head.size()), head)) return {};
    std::string_view name = line.substr(head.size());
    while (!name.empty() && (is_fold(name.back()) || name.back() == '\r')) name.remove_suffix(1);
    return upper_cased(name);
}

// Components that never hold one of their own kind: a BEGIN of one inside
// another means that the other's END is missing.
bool closes_its_kind(std::string_view name) {
    return name == "VEVENT" || name == "VCALENDAR";
}

void put_line(std::string& out, std::string_view line) {
    out += line;
    // The last line of a text may lack its line end; without one, a mark or END added after it
    // would run on in the same line.
    if (!line.ends_with('\n')) out += "\r\n";
}

// Closes the open components from the innermost down to index `keep`.
void close_down_to(Nesting& nesting, std::size_t keep) {
    while (nesting.open.size() > keep) {
        const Open& last = nesting.open.back();
        // The mark goes out before the END, so that it is a property of the event it tells of.
        if (last.name == "VEVENT")
            nesting.out.append(unended_mark).append(":").append(std::to_string(last.line)) +=
                "\r\n";
        nesting.out.append("END:").append(last.name) += "\r\n";
        nesting.open.pop_back();
    }
}

// The index of the innermost open component called `name`, else the count of open ones.
std::size_t innermost(const Nesting& nesting, std::string_view name) {
    for (std::size_t i = nesting.open.size(); i-- > 0;)
        if (nesting.open[i].name == name) return i;
    return nesting.open.size();
}

int begin(Nesting& nesting, std::string name, std::string_view raw, std::size_t line) {
    // With VCALENDAR, VEVENT and VALARM open, a new VEVENT finds index 1, so the alarm and then
    // the old event are closed. When none of the kind is open, innermost gives the stack's size
    // and nothing is closed.
    if (closes_its_kind(name)) close_down_to(nesting, innermost(nesting, name));
    nesting.open.push_back({name, line});
    // The new component is counted already, so the 64th level passes and the 65th stops the read,
    // before its BEGIN is written.
    if (nesting.open.size() > static_cast<std::size_t>(deepest_nesting)) return 0;
    put_line(nesting.out, raw);
    if (name == "VEVENT") {
        nesting.out.append(line_mark).append(":").append(std::to_string(line)) += "\r\n";
        nesting.event_lines.push_back(line);
    }
    return 1;
}

void end(Nesting& nesting, const std::string& name, std::string_view raw) {
    const std::size_t at = innermost(nesting, name);
    if (at == nesting.open.size()) return;
    // What is still open inside gets an END made for it; the component itself is popped by hand
    // because its own END line follows.
    close_down_to(nesting, at + 1);
    nesting.open.pop_back();
    put_line(nesting.out, raw);
}

} // namespace

int check_nesting(std::string_view bytes, CheckedCalendar& checked) {
    checked.text.clear();
    checked.text.reserve(bytes.size() + bytes.size() / 8);
    checked.too_deep_at = 0;
    checked.event_lines.clear();
    Nesting nesting{checked.text, checked.event_lines, {}};
    std::string unfolded;
    std::size_t at = 0;
    std::size_t line = 0;
    while (at < bytes.size()) {
        const std::size_t start = at;
        const std::size_t first_line = ++line;
        at = next_line(bytes, at);
        unfolded = without_line_end(bytes.substr(start, at - start));
        // A line that starts with a space or tab continues the one before. "BEG" followed by "
        // IN:VEVENT" is still a BEGIN, known by the number of its first line.
        while (at < bytes.size() && is_fold(bytes[at])) {
            const std::size_t fold = at;
            at = next_line(bytes, at);
            ++line;
            // Only the one space or tab that marks the fold is dropped; more of them belong to the
            // value.
            unfolded += without_line_end(bytes.substr(fold + 1, at - fold - 1));
        }
        // `raw` spans all the folded lines with their line ends, so they are copied with their
        // folds.
        const std::string_view raw = bytes.substr(start, at - start);
        if (std::string name = component_name(unfolded, "BEGIN:"); !name.empty()) {
            if (!begin(nesting, std::move(name), raw, first_line)) {
                checked.too_deep_at = first_line;
                return 0;
            }
        } else if (const std::string name = component_name(unfolded, "END:"); !name.empty()) {
            end(nesting, name, raw);
        } else {
            checked.text += raw;
        }
    }
    // This must come before the closing below, whose first line would otherwise join the text's
    // last one.
    if (!checked.text.empty() && !checked.text.ends_with('\n')) checked.text += "\r\n";
    close_down_to(nesting, 0);
    return 1;
}

} // namespace nivex::tools
