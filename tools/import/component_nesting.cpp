/*
 * Splits an iCalendar text into one small text for each event and time zone. check_nesting joins
 * folded lines and hands each joined line to begin, end or take_property, which share one Nesting:
 * a stack of open components and the single Building being filled. A calendar sits only at the
 * bottom of the stack, and an event or zone only at the bottom or directly on a calendar, so two
 * are never being built at once. Closing the component moves its Building into the result.
 */
#include "tools/import/component_nesting.hpp"

#include "platform/ascii.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace nivex::tools {

namespace {

// What a component is to the reader.
enum class Role { calendar, event, zone, observance, other };

struct Open {
    std::string name; // upper-cased
    std::size_t line;
    Role role;
};

// The properties the reader uses, by the component that holds them.
constexpr std::array<std::string_view, 9> event_properties{
    "SUMMARY", "UID", "DTSTART", "DTEND", "DURATION", "RRULE", "RDATE", "RECURRENCE-ID", "STATUS"};
constexpr std::array<std::string_view, 1> zone_properties{"TZID"};
constexpr std::array<std::string_view, 5> observance_properties{"DTSTART", "TZOFFSETFROM",
                                                                "TZOFFSETTO", "RRULE", "RDATE"};

// One content line taken apart: NAME *(";" param) ":" value.
struct ContentLine {
    std::string name;         // upper-cased
    std::size_t head_end = 0; // the colon that ends name and parameters
    int parameters = 0;
    std::vector<std::size_t> zone_at; // where each TZID parameter's name begins
};

bool is_name_character(char c) {
    return is_letter(c) || is_digit(c) || c == '-';
}

// The line's name and parameters, when its name is a token and a colon
// outside quotes ends its head.
std::optional<ContentLine> content_line(std::string_view line) {
    ContentLine parsed;
    std::size_t at = 0;
    while (at < line.size() && is_name_character(line[at])) ++at;
    // A name must be followed directly by ';' or ':', so a blank line or plain prose is no content
    // line.
    if (at == 0 || at == line.size() || (line[at] != ';' && line[at] != ':')) return std::nullopt;
    parsed.name = upper_cased(line.substr(0, at));
    bool quoted = false;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') quoted = !quoted;
        // A ';' or ':' inside quotes is part of a parameter's value. A quote left open therefore
        // hides every later colon, and the line is refused.
        if (quoted) continue;
        if (c == ':') {
            parsed.head_end = at;
            return parsed;
        }
        if (c != ';') continue;
        ++parsed.parameters;
        if (same_folded(line.substr(at + 1, 5), "TZID=")) parsed.zone_at.push_back(at + 1);
    }
    return std::nullopt;
}

// The component being put together for libical, with its counts of the
// properties of each name that it keeps.
struct Building {
    GivenComponent component;
    // Indexed by the property's place in the list for its role, so a slot means another name in an
    // event than in an observance.
    std::array<int, event_properties.size()> counts{};
    bool active = false;
    std::size_t slot = 0; // an event's place among the events, in the order they begin
};

struct Nesting {
    // The caller's result, which must outlive this.
    CheckedCalendar& checked;
    std::vector<Open> open;
    Building building;
    std::string calendar_zone; // of the calendar open now
};

// Gives N when the name is not in the list, so callers compare the result with the size.
template <std::size_t N>
std::size_t index_in(const std::array<std::string_view, N>& names, std::string_view name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// The first limit passed is the one reported; later calls change nothing. The text is emptied here
// and must stay empty, which is why the places that append to it test `oversize` first.
void mark_oversize(Building& building, Oversize why, std::size_t line, const std::string& name) {
    if (building.component.oversize != Oversize::none) return;
    building.component.oversize = why;
    building.component.oversize_at = line;
    building.component.oversize_name = name;
    building.component.text.clear();
}

// Adds a kept line, its TZID parameters renamed, unless the component has
// passed a limit.
void keep_line(Building& building, std::size_t kept_index, std::string_view line,
               const ContentLine& parsed, std::size_t number) {
    // The 64th property of a name is still kept; the 65th marks the whole component.
    if (++building.counts[kept_index] > most_properties_of_a_name)
        mark_oversize(building, Oversize::properties, number, parsed.name);
    if (parsed.parameters > most_parameters)
        mark_oversize(building, Oversize::parameters, number, parsed.name);
    if (line.size() > longest_content_line)
        mark_oversize(building, Oversize::line, number, parsed.name);
    if (building.component.oversize != Oversize::none) return;
    std::string& text = building.component.text;
    std::size_t from = 0;
    for (const std::size_t at : parsed.zone_at) {
        text.append(line.substr(from, at - from)).append(zone_parameter);
        // Skips the four letters of "TZID" and leaves the "=" to be copied. In
        // "DTSTART;TZID=Europe/Berlin:..." the name is at 8, so "DTSTART;" is copied, the new name
        // added, and copying goes on from 12.
        from = at + 4;
    }
    text.append(line.substr(from)).append("\r\n");
}

void take_property(Nesting& nesting, std::string_view line, std::size_t number) {
    if (nesting.open.empty()) return;
    const std::optional<ContentLine> parsed = content_line(line);
    if (!parsed) return;
    const Role role = nesting.open.back().role;
    Building& building = nesting.building;
    // The first value that is not blank wins. start_building copies it at a BEGIN, so it reaches
    // the components that begin after this line.
    if (role == Role::calendar && parsed->name == "X-WR-TIMEZONE" &&
        nesting.calendar_zone.empty()) {
        nesting.calendar_zone = trimmed(line.substr(parsed->head_end + 1));
        return;
    }
    // The size of the event list stands for "not kept"; the role tests below replace it with a
    // real slot.
    std::size_t kept = event_properties.size();
    if (role == Role::event) kept = index_in(event_properties, parsed->name);
    if (role == Role::zone && index_in(zone_properties, parsed->name) < zone_properties.size())
        kept = 0;
    if (role == Role::observance)
        kept = std::min(index_in(observance_properties, parsed->name), event_properties.size());
    // Inside an alarm or another component the reader does not know, the role is `other`, so
    // `kept` is unchanged and the line is dropped, although the event around it is still being
    // built.
    if (!building.active || kept >= event_properties.size()) return;
    if (role == Role::zone && building.component.zone_id.empty())
        building.component.zone_id = trimmed(line.substr(parsed->head_end + 1));
    keep_line(building, kept, line, *parsed, number);
}

void start_building(Nesting& nesting, std::string_view name, std::size_t line) {
    Building& building = nesting.building;
    building = Building{};
    building.active = true;
    // Taken before the placeholder is added, so it is the placeholder's own index. An index stays
    // good when the vector grows, where a pointer would not. A zone has no use for it.
    building.slot = nesting.checked.events.size();
    if (name == "VEVENT") nesting.checked.events.emplace_back();
    building.component.line = line;
    building.component.calendar_zone = nesting.calendar_zone;
    building.component.text.append("BEGIN:").append(name) += "\r\n";
}

// Ends the text with its END line, unless a limit emptied it, and moves the component out. An
// event goes to the slot kept for it, a zone to the end of the list.
void finish_building(Nesting& nesting, Role role, bool unended) {
    Building& building = nesting.building;
    if (!building.active) return;
    GivenComponent& component = building.component;
    component.unended = unended;
    const bool zone = role == Role::zone;
    if (component.oversize == Oversize::none)
        component.text.append(zone ? "END:VTIMEZONE\r\n" : "END:VEVENT\r\n");
    if (zone)
        nesting.checked.zones.push_back(std::move(component));
    else
        nesting.checked.events[building.slot] = std::move(component);
    // Clears `active` and the counts, so that lines after the END are not added to a component
    // already moved away.
    building = Building{};
}

// Needs at least one open component. `implicitly` says that no END of its own closed it, which
// marks an event as unended but not a zone.
void close_innermost(Nesting& nesting, bool implicitly) {
    const Open& last = nesting.open.back();
    Building& building = nesting.building;
    switch (last.role) {
    case Role::event:
    case Role::zone:
        finish_building(nesting, last.role, implicitly && last.role == Role::event);
        break;
    case Role::observance:
        // Written for a missing END too, so the zone's text stays balanced: when END:VTIMEZONE
        // finds STANDARD open, "END:STANDARD" goes in before it.
        if (building.active && building.component.oversize == Oversize::none)
            building.component.text.append("END:").append(last.name) += "\r\n";
        // Each observance is a component of its own for the limits.
        building.counts = {};
        break;
    case Role::calendar:
        nesting.calendar_zone.clear();
        break;
    case Role::other:
        break;
    }
    // Must come last, because `last` refers to the element removed here.
    nesting.open.pop_back();
}

// Closes the open components from the innermost down to index `keep`.
void close_down_to(Nesting& nesting, std::size_t keep) {
    while (nesting.open.size() > keep) close_innermost(nesting, true);
}

// The index of the innermost open component called `name`, else the count of open ones.
std::size_t innermost(const Nesting& nesting, std::string_view name) {
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping
    // round.
    for (std::size_t i = nesting.open.size(); i-- > 0;)
        if (nesting.open[i].name == name) return i;
    return nesting.open.size();
}

// Components that never hold one of their own kind: a BEGIN of one inside
// another means that the other's END is missing.
bool closes_its_kind(std::string_view name) {
    return name == "VEVENT" || name == "VCALENDAR";
}

// The role depends on the innermost open component, so whatever a BEGIN closes must be closed
// before this is asked. With nothing open, an event or zone counts as in a calendar, which lets a
// file hold a bare VEVENT.
Role role_of(const Nesting& nesting, std::string_view name) {
    const std::optional<Role> parent =
        nesting.open.empty() ? std::nullopt : std::optional<Role>(nesting.open.back().role);
    const bool in_calendar = !parent || *parent == Role::calendar;
    if (name == "VCALENDAR" && !parent) return Role::calendar;
    if (name == "VEVENT" && in_calendar) return Role::event;
    if (name == "VTIMEZONE" && in_calendar) return Role::zone;
    if ((name == "STANDARD" || name == "DAYLIGHT") && parent == Role::zone) return Role::observance;
    return Role::other;
}

int begin(Nesting& nesting, const std::string& name, std::size_t line) {
    // When none of that name is open, innermost gives the stack's size and nothing is closed.
    // Otherwise everything inside the earlier one is closed with it.
    if (closes_its_kind(name)) close_down_to(nesting, innermost(nesting, name));
    const Role role = role_of(nesting, name);
    // Recorded with its line but without text, so the reader can report it. Its properties are not
    // collected, since its role is `other`.
    if (name == "VEVENT" && role == Role::other) {
        GivenComponent event;
        event.line = line;
        event.inside_other = true;
        nesting.checked.events.push_back(std::move(event));
    }
    if (role == Role::event || role == Role::zone) start_building(nesting, name, line);
    if (role == Role::observance && nesting.building.active &&
        nesting.building.component.oversize == Oversize::none)
        nesting.building.component.text.append("BEGIN:").append(name) += "\r\n";
    nesting.open.push_back({name, line, role});
    // Tested after the push: the 64th open component passes, and the 65th gives 0.
    return nesting.open.size() <= static_cast<std::size_t>(deepest_nesting);
}

void end(Nesting& nesting, const std::string& name) {
    const std::size_t at = innermost(nesting, name);
    // No open component has this name, so the stack stays as it is.
    if (at == nesting.open.size()) return;
    // Components still open inside the named one lack their END. With a calendar at 0 and an event
    // at 1, END:VCALENDAR first closes the event as unended, then the calendar as properly ended.
    close_down_to(nesting, at + 1);
    close_innermost(nesting, false);
}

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

// "VEVENT" of "BEGIN;X=1:vevent ", when the line's name is `head`; nothing
// when it is another line.
std::optional<std::string> component_name(std::string_view line, std::string_view head) {
    // The line must be longer than `head`, or reading the character after it would run past the
    // end.
    if (line.size() <= head.size() || !same_folded(line.substr(0, head.size()), head))
        return std::nullopt;
    const char after = line[head.size()];
    if (after != ':' && after != ';') return std::nullopt;
    const std::optional<ContentLine> parsed = content_line(line);
    // When the head does not parse, as with an unclosed quote, the first colon serves, so that the
    // line still counts for the nesting.
    const std::size_t colon = parsed ? parsed->head_end : line.find(':');
    // An empty name is still a name: the caller sees a BEGIN or END, not a property line.
    if (colon == std::string_view::npos) return std::string();
    std::string_view name = line.substr(colon + 1);
    while (!name.empty() && (is_fold(name.back()) || name.back() == '\r')) name.remove_suffix(1);
    return upper_cased(name);
}

} // namespace

// On 0 the result may be partly filled, with only `too_deep_at` to be relied on.
int check_nesting(std::string_view bytes, CheckedCalendar& checked) {
    checked = CheckedCalendar{};
    Nesting nesting{checked, {}, {}, {}};
    std::string unfolded;
    std::size_t at = 0;
    std::size_t line = 0;
    while (at < bytes.size()) {
        const std::size_t start = at;
        // Components and limits are reported by the first line of a folded one, while `line`
        // counts on through its folds.
        const std::size_t first_line = ++line;
        at = next_line(bytes, at);
        unfolded = without_line_end(bytes.substr(start, at - start));
        while (at < bytes.size() && is_fold(bytes[at])) {
            const std::size_t fold = at;
            at = next_line(bytes, at);
            ++line;
            // Drops only the one blank that marks the fold: "SUMMARY:Birth" followed by " day"
            // gives "SUMMARY:Birthday", and a second blank would stay as text.
            unfolded += without_line_end(bytes.substr(fold + 1, at - fold - 1));
        }
        if (const std::optional<std::string> name = component_name(unfolded, "BEGIN")) {
            if (!begin(nesting, *name, first_line)) {
                checked.too_deep_at = first_line;
                return 0;
            }
        } else if (const std::optional<std::string> closed = component_name(unfolded, "END")) {
            end(nesting, *closed);
        } else {
            take_property(nesting, unfolded, first_line);
        }
    }
    // Whatever is still open ends with the text. Without this the last event would stay an empty
    // placeholder.
    close_down_to(nesting, 0);
    return 1;
}

} // namespace nivex::tools
