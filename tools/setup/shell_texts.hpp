#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every text that nivex-setup writes into a start-up file, and how it knows
// them again.
namespace nivex::tools::setup {

// The syntax of a start-up file: the POSIX shells with bash, zsh and the
// kshs, or the C shells.
enum class Syntax { sh, csh };

// What was added before the block to put it on a line of its own, as its
// begin line says, so that --remove can take that out too.
enum class Lead { none, line_end, blank_line, line_end_and_blank_line, new_file };

std::string_view begin_line(Lead lead);
inline constexpr std::string_view end_line = "# <<< end of the NIVEX greeting added by nivex-setup";

// The lead a begin line names; none when the line is no begin line. Blanks
// and a CR at the end are no part of the comparison.
std::optional<Lead> lead_of_begin(std::string_view line);
bool is_end_line(std::string_view line);

// An earlier setup wrote one line ending in this, after one of three headers.
inline constexpr std::string_view old_marker = " # nivex-setup";
std::optional<Lead> lead_of_old_header(std::string_view line);

// Whether a line is one that some setup wrote inside its block, for any
// program and data directory, the older one-line form included.
bool is_greeting_line(std::string_view line);
bool is_old_greeting_line(std::string_view line);

// The program's shell: `cd` there is the plain command, whatever functions,
// aliases, hooks or CDPATH the user's own shell has.
inline constexpr std::string_view in_data_directory =
    "unset NIVEX CDPATH; cd -- \"$1\" && shift && exec \"$@\"";

// The block's inner lines: a function `nivex` that runs the program inside
// the data directory in a shell of its own, where nothing of the user's
// start-up files reaches, and the report once in an interactive shell with a
// terminal on both ends.
std::vector<std::string> greeting_lines(Syntax syntax, std::string_view program,
                                        std::string_view data);

// fish reads a file of its own, which setup writes whole.
inline constexpr std::string_view fish_header =
    "# NIVEX greeting, written by nivex-setup (nivex-setup --remove deletes this file).";
std::string fish_file(std::string_view program, std::string_view data);

// Texts in single quotes for each shell to read back as they are.
std::string sh_quote(std::string_view text);
std::string fish_quote(std::string_view text);
std::string csh_quote(std::string_view text);

} // namespace nivex::tools::setup
