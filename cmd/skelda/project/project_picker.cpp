// The project picker.
#include "cmd/skelda/project/project_picker.hpp"

#include "cmd/skelda/project/project_calls.hpp"
#include "tui/selection.hpp"
#include "cmd/skelda/project/picker_view.hpp"

namespace skelda::cmd::project {

// Settles which project a command works on: a first argument is used as it stands, and without one
// the user picks from the projects the server lists. The terminal is checked before the listing,
// and the listing before the picker opens, so the picker has at least one project to show.
Result<std::string> GetProjectNameFromUser(const cmd::CommandContext& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the project name", "pass the project name as an argument"));
  // No paging parameters beyond the zero page and page size: the server decides what it offers.
  auto listed = cmd::project::ListAllProjects(ctx.client);
  if (!listed) return std::move(listed).error();
  if (listed->Payload.empty()) return Error(kNoProjectsFound);
  auto chosen = cmd::project::ProjectList(ctx.io, listed->Payload);
  if (chosen) return chosen;
  // The wording changes but the kind stays kAborted, so callers can still tell leaving the list
  // from a failure.
  if (chosen.error().Is(ErrorKind::kAborted)) return Error(kUserAbortedProjectSelection, ErrorKind::kAborted);
  return Error::Wrap("error during project selection", chosen.error());
}

Result<std::string> ProjectNameFromArgs(const cmd::CommandContext& ctx, const std::vector<std::string>& args,
                                        std::string_view empty_error) {
  if (args.empty()) return GetProjectNameFromUser(ctx);
  if (args[0].empty()) return Error(std::string(empty_error));
  return args[0];
}

}  // namespace skelda::cmd::project
