// The one question before a change, asked through the context's prompter.
#include "cmd/skelda/run/confirm.hpp"

#include "core/escape.hpp"

namespace skelda::cmd {

void YesFlag(cli::Command& cmd, bool* yes) {
  cmd.BoolFlag(yes, "yes", 'y', false, "Delete without asking for confirmation");
}

bool AsksFirst(const CommandEnv& ctx, bool yes) { return !yes && ctx.io.Interactive(); }

Status ConfirmUnlessYes(CommandEnv& ctx, bool yes, const std::string& question, const char* refused) {
  if (!AsksFirst(ctx, yes)) return Ok();
  auto answer = ctx.prompter->Confirm(question);
  if (!answer || !*answer) return Error(refused, ErrorKind::kAborted);
  return Ok();
}

Status ConfirmDeletion(CommandEnv& ctx, bool yes, const std::string& what) {
  return ConfirmUnlessYes(ctx, yes, "Delete " + what + "?", kNothingDeleted);
}

std::string QuotedNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += "'" + EscapeControl(names[i]) + "'";
  }
  return out;
}

std::string NamedThings(const char* one, const char* several, const std::vector<std::string>& names) {
  return std::string(names.size() == 1 ? one : several) + " " + QuotedNames(names);
}

}  // namespace skelda::cmd
