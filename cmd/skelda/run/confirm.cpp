// The one question before a change, asked through the context's prompter and naming the login
// it acts on.
#include "cmd/skelda/run/confirm.hpp"

#include "cmd/skelda/session/client.hpp"
#include "core/env.hpp"
#include "core/escape.hpp"

namespace skelda::cmd {

// Decides whether a change needs a yes from the user, asks for it, and words the question.
// ConfirmDeletion builds the sentence and hands it to ConfirmUnlessYes, which asks only when
// AsksFirst says so and otherwise lets the change go ahead. NamedThings and QuotedNames supply the
// names that go into such a sentence.
void YesFlag(cli::Command& cmd, bool* yes) {
  cmd.BoolFlag(yes, "yes", 'y', false, "Delete without asking for confirmation");
}

bool AsksFirst(const CommandEnv& ctx, bool yes) { return !yes && ctx.io.Interactive(); }

Result<std::string> OnLogin(const CommandEnv& ctx) {
  static const MapEnv kNoEnvironment;
  SKELDA_ASSIGN_OR_RETURN(const ChosenLogin login,
                          ChooseLogin(ctx.env ? *ctx.env : kNoEnvironment, ctx.config, ctx.context));
  std::string_view server = login.Server();
  if (const size_t scheme = server.find("://"); scheme != std::string_view::npos) server.remove_prefix(scheme + 3);
  return " on " + EscapeControl(server) + " (" + EscapeControl(login.Username()) + ")";
}

Status ConfirmUnlessYes(CommandEnv& ctx, bool yes, const std::string& question, const char* refused, bool on_login) {
  if (!AsksFirst(ctx, yes)) return Ok();
  std::string where;
  if (on_login) {
    SKELDA_ASSIGN_OR_RETURN(where, OnLogin(ctx));
  }
  auto answer = ctx.prompter->Confirm(question + where + "?");
  if (!answer) return Error(std::string(refused) + ": " + answer.error().Text(), ErrorKind::kAborted);
  if (!*answer) return Error(refused, ErrorKind::kAborted);
  return Ok();
}

Status ConfirmDeletion(CommandEnv& ctx, bool yes, const std::string& what) {
  return ConfirmUnlessYes(ctx, yes, "Delete " + what, kNothingDeleted);
}

std::string QuotedNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 gets ", " and i = 2 gets " and "; with two, only " and " is used.
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += "'" + EscapeControl(names[i]) + "'";
  }
  return out;
}

std::string NamedThings(const char* one, const char* several, const std::vector<std::string>& names) {
  return std::string(names.size() == 1 ? one : several) + " " + QuotedNames(names);
}

}  // namespace skelda::cmd
