// Internal to the parser: finding the command named by the leading words of a command line,
// and the shell-completion pieces built on it.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.hpp"

namespace skelda::cli::internal {

// Index in `args` of the first word that is neither a flag nor a flag's value, or -1.
// Flags unknown to `cmd` are taken to carry a value unless written with "=".
int FirstWord(Command& cmd, const std::vector<std::string>& args);

// Walks down from `root` while the first word names a child; removes the words it used from
// `args` and returns the deepest command found.
Command* Resolve(Command& root, std::vector<std::string>& args);

// The flag whose value the word after `arg` would be, or null (e.g. "-o", "--output-format", "-vo").
Flag* FlagExpectingValue(Command& cmd, const std::string& arg);

// `completion` with its bash, zsh and fish subcommands.
std::unique_ptr<Command> CompletionCommand(const Command& root);

// Candidates for the last of `words` (the word under the cursor, possibly empty), one per line as
// "word<TAB>description".
void Complete(Command& root, std::vector<std::string> words, std::ostream& out);

}  // namespace skelda::cli::internal
