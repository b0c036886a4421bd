// The `project` group command and the project lookups only its subcommands use.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/project/config.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/pick.hpp"

namespace skelda::cmd::project {

// Assembles the project command from its subcommands and provides the lookups they share. A name
// comes from the first argument or, without arguments, from the picker: ProjectNameFromArgs makes
// that choice, and ExistingProjectName builds on it by asking the server whether the project is
// there. GetProject and FetchAllProjects instead work on a Client whose connection may have
// failed, and hand that failure back.
std::unique_ptr<cli::Command> Project() {
  auto cmd = cli::NewCommand("project");
  cmd->Short("Manage projects and assign resources to them")
      .Long("Manage projects in Skelda")
      .Example("  skelda project list");
  cmd->Add(CreateProjectCommand());
  cmd->Add(DeleteProjectCommand());
  cmd->Add(ListProjectCommand());
  cmd->Add(ViewCommand());
  cmd->Add(LogsCommand());
  cmd->Add(config::Config());
  cmd->Add(SearchProjectCommand());
  return cmd;
}

Result<std::vector<sdk::models::Project>> FetchAllProjects(const Client& client, const ListFlags& flags,
                                                           std::optional<bool> is_public, const OnPage& on_page) {
  SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
  sdk::client::CallOptions call;
  call.on_page = on_page;
  return sdk::client::ListAllProjectPages(
      *api, {.Name = flags.name, .Q = flags.q, .Sort = flags.sort, .Public = is_public}, call);
}

Result<std::string> ExistingProjectName(CommandEnv& ctx, const std::vector<std::string>& args) {
  SKELDA_ASSIGN_OR_RETURN(std::string name, lookup::ProjectNameFromArgs(ctx, args),
                          cmd::ServerWordsIfPicked{args.empty(), "failed to get project name"});
  auto find_failure = [](const Error& cause) {
    return Error::WrapText("failed to find project: " + cmd::ParseSkeldaErrorMsg(cause) + " ", cause);
  };
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), find_failure);
  // A HEAD request: a 404 answer means there is no such project, any other failure is reported.
  auto head = sdk::client::HeadProject(api, name);
  if (!head && head.error().Status() == 404) return Error("project " + name + " does not exist", ErrorKind::kNotFound);
  SKELDA_RETURN_IF_ERROR(head, find_failure);
  return name;
}

}  // namespace skelda::cmd::project
