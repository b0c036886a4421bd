// The repository picker.
#include "cmd/skelda/repository/repository_picker.hpp"

#include "cmd/skelda/repository/repository_calls.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/repository/picker_view.hpp"

namespace skelda::cmd::repository {

// Checks for a terminal, lists the project's repositories, and returns the chosen inner name. The
// terminal check has to stay first so that a scripted run fails without sending a request.
Result<std::string> GetRepoNameFromUser(const cmd::CommandContext& ctx, const std::string& project_name) {
  SKELDA_TRY(ctx.io.NeedTerminal("the repository", "pass it as an argument: <project_name>/<repo_name>"));
  auto listed = cmd::repository::ListRepository(ctx.client, project_name);
  if (!listed) return cmd::WrapServerMsg("failed to list repositories", listed.error());
  auto name = cmd::repository::RepositoryList(ctx.io, listed->Payload);
  if (!name) return name.error();
  // An empty label, as a name without a slash produces, counts as no choice.
  if (!*name || (*name)->empty()) return Error(kNoRepositorySelected);
  return **name;
}

}  // namespace skelda::cmd::repository
