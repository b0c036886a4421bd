// Asking before a change: once, when standard input and output are both terminals, unless the
// command was given --yes. Every deletion of something named on the command line goes through
// ConfirmDeletion; a deletion chosen in a picker was chosen on the terminal and is not asked again.
#pragma once

#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/context.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

// The error of a deletion the user declined.
inline constexpr const char* kNothingDeleted = "nothing deleted";

// Declares -y/--yes on a command that asks before deleting.
void YesFlag(cli::Command& cmd, bool* yes);

// Whether ConfirmUnlessYes asks: without --yes, when standard input and output are both
// terminals. A question that needs requests to be worded is worded only then.
bool AsksFirst(const CommandEnv& ctx, bool yes);

// Without --yes, on a terminal: asks `question` through the context's prompter and goes on only
// on yes; a no (or a failure to ask) is the error `refused`, of kind aborted. Otherwise goes on
// without asking.
Status ConfirmUnlessYes(CommandEnv& ctx, bool yes, const std::string& question, const char* refused);

// ConfirmUnlessYes for a deletion: "Delete <what>?", refused with kNothingDeleted.
Status ConfirmDeletion(CommandEnv& ctx, bool yes, const std::string& what);

// "'a'", "'a' and 'b'", "'a', 'b' and 'c'": names for a question.
std::string QuotedNames(const std::vector<std::string>& names);

// "project 'a'" or "projects 'a' and 'b'": what a deletion of these names removes.
std::string NamedThings(const char* one, const char* several, const std::vector<std::string>& names);

}  // namespace skelda::cmd
