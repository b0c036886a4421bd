// The `project` group command, the project picker and the project lookups its subcommands and
// other groups share.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/project/config.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/pick.hpp"

namespace skelda::cmd::project {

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

Result<std::string> GetProjectNameFromUser(const cmd::CommandContext& ctx) {
  static constexpr PickWords kWords{.what = "the project name",
                                  .pass = "pass the project name as an argument",
                                  .title = "Project",
                                  .none_chosen = kNoProjectSelected,
                                  .none_listed = kNoProjectsFound,
                                  .aborted = kUserAbortedProjectSelection,
                                  .failed = "error during project selection"};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
    // No paging parameters beyond the zero page and page size: the server decides what it offers.
    SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListProjects(api, {}));
    return PickRecordsOf<std::string>(listed.Payload, [](const auto& p) { return std::pair{p.Name, p.Name}; });
  });
}

Result<std::string> ProjectNameFromArgs(const cmd::CommandContext& ctx, const std::vector<std::string>& args,
                                        std::string_view empty_error) {
  if (args.empty()) return GetProjectNameFromUser(ctx);
  if (args[0].empty()) return Error(std::string(empty_error));
  return args[0];
}

Result<sdk::client::Response<sdk::models::Project>> GetProject(const Client& client, const std::string& name_or_id,
                                                               bool use_id) {
  SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
  return sdk::client::GetProject(*api, name_or_id, !use_id);
}

Result<std::vector<sdk::models::Project>> FetchAllProjects(const Client& client, const ListFlags& flags,
                                                           std::optional<bool> is_public, const OnPage& on_page) {
  SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
  sdk::client::Context call;
  call.on_page = on_page;
  return sdk::client::ListAllProjectPages(
      *api, {.Name = flags.Name, .Q = flags.Q, .Sort = flags.Sort, .Public = is_public}, call);
}

Result<std::string> ExistingProjectName(Context& ctx, const std::vector<std::string>& args) {
  auto name = ProjectNameFromArgs(ctx, args);
  if (!name) return args.empty() ? cmd::WrapServerMsg("failed to get project name", name.error()) : name.error();
  auto find_failure = [](const Error& cause) {
    return Error::WrapText("failed to find project: " + cmd::ParseSkeldaErrorMsg(cause) + " ", cause);
  };
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), find_failure);
  // A HEAD request: a 404 answer means there is no such project, any other failure is reported.
  auto head = sdk::client::HeadProject(api, *name);
  if (!head && head.error().Status() == 404) return Error("project " + *name + " does not exist", ErrorKind::kNotFound);
  if (!head) return find_failure(head.error());
  return name;
}

}  // namespace skelda::cmd::project
