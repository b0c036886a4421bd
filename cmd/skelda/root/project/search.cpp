// `project search`: the projects whose names match a query.
#include "cmd/skelda/root/project/project.hpp"

#include "api/project.hpp"
#include "utils/errors.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/project/list/list.hpp"

namespace skelda::root::project {

// Searches projects by name and prints the matches in the configured format or as a table. The
// formatter gets the whole search response, while the table gets only its projects.
Status RunSearchProject(const SearchOptions& opts, IOStreams& io) {
  auto found = api::SearchProject(opts.query);
  if (!found) return utils::WrapServerMsg("failed to get projects", found.error());
  // No match is an error here, returned before any output.
  if (found->Payload.Projects.empty()) return Error("No projects found with name similar to : " + opts.query);
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*found, format, io);
  views::project::ListProjects(io, found->Payload.Projects);
  return Ok();
}

std::unique_ptr<cli::Command> SearchProjectCommand() {
  auto cmd = cli::NewCommand("search");
  cmd->Short("search project based on their names").Args(cli::ArgRule::Exactly(1));
  // args[0] is unchecked and depends on the Exactly(1) rule above. The options are built per run,
  // since no flag needs to be bound to them.
  cmd->Run([](cli::Invocation& inv) { return RunSearchProject({.query = inv.args[0]}, inv.io); });
  return cmd;
}

}  // namespace skelda::root::project
