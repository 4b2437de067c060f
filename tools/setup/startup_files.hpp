#pragma once

#include "tools/setup/shell_texts.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Which start-up files get the greeting, by the login shell, and what the
// shell itself says of a file with the block in it.
namespace nivex::tools::setup {

// What the choice depends on, found out by the caller.
struct HomeFacts {
    std::string home;
    std::function<bool(const std::string&)> exists;       // any entry, a link too
    std::function<bool(const std::string&)> reads_bashrc; // a login file that sources it
    std::function<bool(const std::string&)> holds_block;  // setup's block is in it
    std::string zsh_directory; // where zsh reads .zshrc (ZDOTDIR, else the home)
    std::string env_file;      // $ENV as given, for the kshs
};

struct StartupChoice {
    Syntax syntax = Syntax::sh;
    std::vector<std::string> files; // each gets the block
    bool fish = false;              // fish reads a file of its own instead
    std::vector<std::string> notes; // things the user should know
};

// 1 with the choice; 0 when the shell is none that setup knows.
int choose_startup_files(std::string_view shell, const HomeFacts& facts, StartupChoice& choice);

// Every file that any setup may have written a block into, for --remove.
std::vector<std::string> every_startup_file(const HomeFacts& facts);

// What `shell -n` and a probe say of `text`, a start-up file with the block
// ending on line `end_line`: empty when the shell reads it and reaches the
// block, else why not. `run` runs a command and gives its status, output
// and error output.
using RunCommand = std::function<int(const std::vector<std::string>&, std::string_view input,
                                     std::string& out, std::string& err)>;
std::string why_block_unread(const std::string& shell, Syntax syntax, std::string_view text,
                             std::size_t end_line, const RunCommand& run);

} // namespace nivex::tools::setup
