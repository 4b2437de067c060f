#include "tools/setup/shell_texts.hpp"

#include <array>

namespace nivex::tools::setup {

namespace {

struct BeginText {
    Lead lead;
    std::string_view text;
};

constexpr std::array<BeginText, 5> begin_texts{{
    {Lead::none, "# >>> NIVEX greeting added by nivex-setup: do not edit up to its end line; "
                 "nivex-setup --remove takes it out"},
    {Lead::line_end, "# >>> NIVEX greeting added by nivex-setup after ending the line above: do "
                     "not edit up to its end line; nivex-setup --remove takes both out"},
    {Lead::blank_line, "# >>> NIVEX greeting added by nivex-setup after a blank line that ends "
                       "the line above: do not edit up to its end line; nivex-setup --remove "
                       "takes both out"},
    {Lead::line_end_and_blank_line,
     "# >>> NIVEX greeting added by nivex-setup after ending the line above and a blank line: do "
     "not edit up to its end line; nivex-setup --remove takes them out"},
    {Lead::new_file, "# >>> NIVEX greeting added by nivex-setup in a new file: do not edit up to "
                     "its end line; nivex-setup --remove takes it out"},
}};

// The headers that came before the one marked line of an earlier setup.
constexpr std::array<BeginText, 3> old_headers{{
    {Lead::none, "# NIVEX greeting, added by nivex-setup (nivex-setup --remove takes it out):"},
    {Lead::line_end, "# NIVEX greeting, added by nivex-setup after ending the line above "
                     "(nivex-setup --remove takes both out):"},
    {Lead::new_file,
     "# NIVEX greeting, added by nivex-setup in a new file (nivex-setup --remove takes it out):"},
}};

// The fixed parts of the lines that take a program and a directory: a line
// is one of setup's when it begins with `lead` and ends with `tail`.
struct LineShape {
    std::string_view lead;
    std::string_view tail;
};

constexpr std::string_view sh_unalias = "unalias nivex 2>/dev/null || :";
constexpr LineShape sh_function{
    "if [ -x ", "; [ -z \"${BASH_VERSION-}\" ] || export -f nivex; case $- in *i*) if [ -t 0 ] && "
                "[ -t 1 ]; then nivex ONCE || :; fi ;; esac; fi"};
constexpr LineShape old_sh_line{"if [ -x ", "then nivex ONCE || :; fi ;; esac; fi # nivex-setup"};

constexpr LineShape csh_test{"if ( -x ", " ) then"};
constexpr LineShape csh_alias{"    alias nivex '/bin/sh -c ", " \\!*'"};
// A one-line if of csh expands no alias, so the call has a block of its own.
constexpr std::array<std::string_view, 6> csh_fixed{
    "    if ( $?prompt ) then",
    "        if ( { test -t 0 } && { test -t 1 } ) then",
    "            nivex ONCE",
    "        endif",
    "    endif",
    "endif"};

std::string_view trimmed_end(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

bool has_shape(std::string_view line, const LineShape& shape) {
    return line.size() > shape.lead.size() + shape.tail.size() && line.starts_with(shape.lead) &&
           line.ends_with(shape.tail);
}

template <std::size_t N>
std::optional<Lead> lead_in(const std::array<BeginText, N>& texts, std::string_view line) {
    line = trimmed_end(line);
    for (const BeginText& text : texts)
        if (line == text.text) return text.lead;
    return std::nullopt;
}

// Single quotes around `text`, each quote in it written as `quote_in`.
std::string quoted(std::string_view text, std::string_view quote_in, char escaped = '\0',
                   std::string_view escaped_in = {}) {
    std::string result = "'";
    for (const char c : text) {
        if (c == '\'')
            result += quote_in;
        else if (escaped != '\0' && c == escaped)
            result += escaped_in;
        else
            result += c;
    }
    return result + "'";
}

} // namespace

std::string_view begin_line(Lead lead) {
    for (const BeginText& text : begin_texts)
        if (text.lead == lead) return text.text;
    return begin_texts[0].text;
}

std::optional<Lead> lead_of_begin(std::string_view line) {
    return lead_in(begin_texts, line);
}

bool is_end_line(std::string_view line) {
    return trimmed_end(line) == end_line;
}

std::optional<Lead> lead_of_old_header(std::string_view line) {
    return lead_in(old_headers, line);
}

bool is_old_greeting_line(std::string_view line) {
    return has_shape(trimmed_end(line), old_sh_line);
}

bool is_greeting_line(std::string_view line) {
    line = trimmed_end(line);
    if (line == sh_unalias || has_shape(line, sh_function) || has_shape(line, old_sh_line) ||
        has_shape(line, csh_test) || has_shape(line, csh_alias))
        return true;
    for (const std::string_view fixed : csh_fixed)
        if (line == fixed) return true;
    return false;
}

std::string sh_quote(std::string_view text) {
    return quoted(text, "'\\''");
}

// In fish a backslash escapes within single quotes too.
std::string fish_quote(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '\'') escaped += '\\';
        escaped += c;
    }
    return "'" + escaped + "'";
}

// In the C shells "!" calls up the history even within single quotes.
std::string csh_quote(std::string_view text) {
    return quoted(text, "'\\''", '!', "\\!");
}

std::vector<std::string> greeting_lines(Syntax syntax, std::string_view program,
                                        std::string_view data) {
    if (syntax == Syntax::sh) {
        // The alias goes on a line of its own: the shell expands aliases in a
        // line before it runs any of it.
        return {std::string(sh_unalias), std::string(sh_function.lead) + sh_quote(program) +
                                             " ]; then nivex() { /bin/sh -c " +
                                             sh_quote(in_data_directory) + " nivex " +
                                             sh_quote(data) + " " + sh_quote(program) +
                                             " \"$@\"; }" + std::string(sh_function.tail)};
    }
    // The alias is read twice, once as it is defined and once as it is used,
    // so its words are quoted for both.
    const std::string alias = "/bin/sh -c " + csh_quote(in_data_directory) + " nivex " +
                              csh_quote(data) + " " + csh_quote(program) + " !*";
    const std::string quoted_alias = csh_quote(alias);
    std::vector<std::string> lines{std::string(csh_test.lead) + csh_quote(program) +
                                       std::string(csh_test.tail),
                                   "    alias nivex " + quoted_alias};
    lines.insert(lines.end(), csh_fixed.begin(), csh_fixed.end());
    return lines;
}

std::string fish_file(std::string_view program, std::string_view data) {
    return std::string(fish_header) + "\n" + "if test -x " + fish_quote(program) + "\n" +
           "    function nivex --description 'NIVEX in its data directory'\n" +
           "        command /bin/sh -c " + fish_quote(in_data_directory) + " nivex \\\n" +
           "            " + fish_quote(data) + " " + fish_quote(program) + " $argv\n" +
           "    end\n" + "    if status is-interactive; and test -t 0; and test -t 1\n" +
           "        nivex ONCE\n" + "    end\n" + "end\n";
}

} // namespace nivex::tools::setup
