/*
 * Turns calendar(1) text into entries of an ImportState. Comments are taken out of the whole text
 * first, then read_line hands each line to the function for its form. A dated line adds an entry
 * and a line that begins with a tab lengthens the one before, so the lines must be read in order.
 * An included file takes the same path at the point of its #include and adds to the same entries,
 * feast names, notes and error count.
 */
#include "tools/import/source.hpp"

#include "platform/ascii.hpp"
#include "platform/file_tests.hpp"
#include "tools/import/dates.hpp"
#include "tools/import/input.hpp"
#include "tools/import/text.hpp"

#include <algorithm>
#include <utility>

namespace nivex::tools {

namespace {

// What the line before was, for a continuation line that follows it.
enum class Last { nothing, imported, skipped };

// One reader serves one file, so an included file starts with its own line count and no entry to
// continue. It refers to the path and state of its caller and must not outlive them.
struct FileReader {
    const std::string& path;
    ImportState& state;
    Last last = Last::nothing;
    std::size_t line = 0;
};

void note(FileReader& reader, const std::string& text) {
    reader.state.notes.push_back(reader.path + ":" + std::to_string(reader.line) + ": " + text);
}

// The count is what makes a reading fail: import_main writes nothing once it is above 0, whereas a
// plain note changes no result.
void fail(FileReader& reader, const std::string& text) {
    note(reader, "error: " + text);
    ++reader.state.errors;
}

void skip(FileReader& reader, Skip why, std::string_view line) {
    count_skip(reader.state, why, reader.path + ":" + std::to_string(reader.line), line);
    // After a setting or a line without a tab, a continuation line still belongs to the entry
    // before. Any other reason marks the entry as skipped, so its continuation lines are dropped
    // without being counted again.
    reader.last = why == Skip::setting || why == Skip::no_tab ? reader.last : Last::skipped;
}

bool is_blank(char c) {
    return white_space.find(c) != std::string_view::npos;
}

// Runs of blanks and tabs inside a text, and the gaps comments leave, become one blank.
std::string squeezed(std::string_view text) {
    std::string result;
    for (const char c : text) {
        // A blank at the very start is kept as one, so the callers trim first: "a \t b" becomes "a
        // b".
        if (!is_blank(c))
            result += c;
        else if (result.empty() || result.back() != ' ')
            result += ' ';
    }
    return result;
}

// The first file of that name, of any kind, so that a directory or a device
// is reported as what it is.
std::string find_include(const std::string& name, const FileReader& reader) {
    // An absolute name is tried as it stands and nowhere else.
    if (name.starts_with('/')) return platform::names_a_file(name) ? name : std::string{};
    std::vector<std::string> dirs{platform::directory_of(reader.path)};
    dirs.insert(dirs.end(), reader.state.include_dirs.begin(), reader.state.include_dirs.end());
    dirs.emplace_back(system_calendar_dir);
    for (const std::string& dir : dirs) {
        const std::string candidate = dir + "/" + name;
        if (platform::names_a_file(candidate)) return candidate;
    }
    return {};
}

// "#include <name>" or "#include "name""; other directives, the include
// guards among them, change nothing.
void directive(FileReader& reader, std::string_view line) {
    line = trimmed(line.substr(1));
    if (!line.starts_with("include")) return;
    line = trimmed(line.substr(7));
    const char close = line.starts_with('<') ? '>' : line.starts_with('"') ? '"' : '\0';
    // The search starts at 1 to pass the opening mark, which for quotes is the same character as
    // the closing one. In "a.cal" with its quotes the end is 6, and substr(1, 5) gives the name.
    const std::size_t end = close ? line.find(close, 1) : std::string_view::npos;
    if (end == std::string_view::npos) {
        fail(reader, "#include wants <file> or \"file\"");
        return;
    }
    const std::string name(line.substr(1, end - 1));
    const std::string found = find_include(name, reader);
    if (found.empty()) {
        fail(reader, "cannot find the included file \"" + name + "\"");
        return;
    }
    if (reader.state.include_depth == deepest_include) {
        fail(reader, "#include nested more than " + std::to_string(deepest_include) + " deep; \"" +
                         name + "\" is not read");
        return;
    }
    ++reader.state.include_depth;
    import_calendar_file(found, reader.state,
                         reader.path + ":" + std::to_string(reader.line) + ": ");
    --reader.state.include_depth;
    // entries.back() may now come from the included file, so a continuation line after the
    // #include must not be joined to it.
    reader.last = Last::nothing;
}

// The name before the first '=' must be non-empty and of letters, digits and underscores: LANG=x
// is a setting, "see a=b" is not, because of its blank.
bool is_setting(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == 0 || equals == std::string_view::npos) return false;
    return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(equals),
                       [](char c) { return is_letter(c) || is_digit(c) || c == '_'; });
}

// Easter=Ostern and Paskha=Пасха give other names for the two feasts.
void setting(FileReader& reader, std::string_view line) {
    const std::size_t equals = line.find('=');
    const std::string name(line.substr(0, equals));
    if (name == "Easter" || name == "Paskha") {
        const std::string_view value = trimmed(line.substr(equals + 1));
        // Feast names are known from this line on, to included files as well, so a date above the
        // setting is read without them.
        if (!value.empty()) reader.state.easter_names.emplace_back(value);
    }
    skip(reader, Skip::setting, line);
}

void continuation(FileReader& reader, std::string_view line) {
    const std::string text = squeezed(trimmed(line));
    if (reader.last == Last::imported) {
        // The last entry is the right one because Last::imported is set directly after its
        // push_back.
        std::string& joined = reader.state.entries.back().text;
        if (!text.empty()) joined += (joined.empty() ? "" : " ") + text;
    } else if (reader.last == Last::nothing) {
        skip(reader, Skip::no_entry, line);
    }
}

// Indexed by DateKind, fixed dates left out.
constexpr std::array<Skip, 6> skip_for_date{Skip::easter, Skip::weekday,    Skip::every_month,
                                            Skip::moving, Skip::impossible, Skip::unknown};

void entry(FileReader& reader, std::string_view line) {
    const std::size_t tab = line.find('\t');
    const std::string_view date_text = trimmed(line.substr(0, tab));
    const CalendarDate date = read_calendar_date(date_text, reader.state.easter_names);
    if (date.kind != DateKind::fixed) {
        // The table has no slot for fixed dates, so the kind's number less 1 is the index; the
        // order of DateKind and of the table must change together.
        skip(reader, skip_for_date[static_cast<std::size_t>(date.kind) - 1], line);
        return;
    }
    reader.state.entries.push_back({date.month, date.day, squeezed(trimmed(line.substr(tab + 1)))});
    reader.last = Last::imported;
}

void read_line(FileReader& reader, std::string_view line) {
    // An empty line leaves `last` alone, so a continuation line after it, or after a comment that
    // was taken out, still joins its entry.
    if (trimmed(line).empty()) return;
    if (line.starts_with('#'))
        directive(reader, line);
    else if (line.starts_with('\t'))
        continuation(reader, line);
    else if (line.find('\t') != std::string_view::npos)
        entry(reader, line);
    else if (is_setting(trimmed(line)))
        setting(reader, trimmed(line));
    else
        skip(reader, Skip::no_tab, line);
}

// Slashes inside a word, as in a web address, are text; a comment needs a line start, blank or tab
// before it.
bool starts_line_comment(std::string_view text, std::size_t at) {
    return text.substr(at, 2) == "//" &&
           (at == 0 || text[at - 1] == '\n' || text[at - 1] == ' ' || text[at - 1] == '\t');
}

} // namespace

// Every line feed of the input is kept, those inside comments too, so that line numbers in
// messages fit the file. A comment over three lines leaves 2 line feeds, one within a line leaves
// a blank that keeps the words around it apart.
std::string without_comments(std::string_view text, std::size_t& unclosed_at) {
    std::string result;
    result.reserve(text.size());
    unclosed_at = 0;
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, 2) == "/*") {
            const std::size_t end = text.find("*/", at + 2);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            const std::size_t breaks = static_cast<std::size_t>(
                std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                           text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            // `line` has not yet moved past the comment, so this is the line where it begins;
            // lines count from 1, which leaves 0 to mean none.
            if (end == std::string_view::npos) unclosed_at = line;
            result.append(breaks ? breaks : 1, breaks ? '\n' : ' ');
            line += breaks;
            at = stop;
        } else if (starts_line_comment(text, at)) {
            // Stops at the line feed, not after it, so that the next round copies and counts it.
            at = std::min(text.find('\n', at), text.size());
        } else {
            line += text[at] == '\n';
            result += text[at++];
        }
    }
    return result;
}

namespace {

int read_calendar_text(const std::string& path, std::string_view text, std::size_t unclosed_at,
                       ImportState& state) {
    FileReader reader{path, state};
    const int errors_before = state.errors;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ++reader.line;
        read_line(reader, text.substr(at, end - at));
        at = end + 1;
    }
    // Told after the lines above the comment have been read, so the reader's line is set back to
    // where it began.
    if (unclosed_at) {
        reader.line = unclosed_at;
        fail(reader, "the comment that begins here is never closed");
    }
    return state.errors == errors_before;
}

} // namespace

int import_calendar_file(const std::string& path, ImportState& state,
                         std::string_view included_at) {
    std::string text;
    bool seen = false;
    if (!read_input(path, included_at, state, text, seen)) return 0;
    // A file read before counts as a success and adds nothing, which also ends a circle of files
    // that include each other.
    return seen || import_calendar_bytes(path, text, state);
}

// `path` is not opened here: it names the text in messages and gives the directory where its
// includes are looked for first.
int import_calendar_bytes(const std::string& path, std::string_view bytes, ImportState& state) {
    std::size_t unclosed_at = 0;
    const std::string text = without_comments(bytes, unclosed_at);
    return read_calendar_text(path, text, unclosed_at, state);
}

} // namespace nivex::tools
