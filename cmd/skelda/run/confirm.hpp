// Asking before a change: once, when a person can be asked (IOStreams::Interactive: standard
// error on a terminal, or standard input and output both on one), unless the command was given
// --yes. The question goes through the controlling terminal and names the server and login the
// change goes to. Every deletion of something named on the command line goes through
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

// Whether ConfirmUnlessYes asks: without --yes, when a person can be asked. A question that
// needs requests to be worded is worded only then.
bool AsksFirst(const CommandEnv& ctx, bool yes);

// " on <server> (<user name>)": the login the context's commands act on (ChooseLogin), the
// server without its scheme, control characters escaped; the error of choosing the login.
Result<std::string> OnLogin(const CommandEnv& ctx);

// Without --yes, when a person can be asked: asks "<question> on <server> (<user>)?" through the
// context's prompter and goes on only on yes; a no is the error `refused`, a failure to ask
// "<refused>: <why>", both of kind aborted. Otherwise goes on without asking. `question` is
// given without its question mark ("Apply 3 changes").
// With `on_login` false the question names no login (one that names its servers itself).
Status ConfirmUnlessYes(CommandEnv& ctx, bool yes, const std::string& question, const char* refused,
                        bool on_login = true);

// ConfirmUnlessYes for a deletion: "Delete <what> on <server> (<user>)?", refused with
// kNothingDeleted.
Status ConfirmDeletion(CommandEnv& ctx, bool yes, const std::string& what);

// "'a'", "'a' and 'b'", "'a', 'b' and 'c'": names for a question.
std::string QuotedNames(const std::vector<std::string>& names);

// "project 'a'" or "projects 'a' and 'b'": what a deletion of these names removes.
std::string NamedThings(const char* one, const char* several, const std::vector<std::string>& names);

}  // namespace skelda::cmd
