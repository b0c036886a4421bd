// `project logs`: one page of a project's audit log.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/project/logs_view.hpp"

namespace skelda::cmd::project {

constexpr cmd::ServerWords kGetProjectLogsFailed{"failed to get project logs"};

Status RunLogsProject(CommandEnv& ctx, const LogsOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto name, ExistingProjectName(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetProjectLogsFailed);
  // Paging numbers are sent when not 0, the query and the order when not empty.
  const ListFlags& f = opts.flags;
  SKELDA_ASSIGN_OR_RETURN(auto logs,
                          sdk::client::GetLogs(api, name,
                                               {.Page = f.page ? std::optional(f.page) : std::nullopt,
                                                .PageSize = f.page_size ? std::optional(f.page_size) : std::nullopt,
                                                .Q = f.q,
                                                .Sort = f.sort}),
                          kGetProjectLogsFailed);
  return PrintResult(ctx, logs, [&] { return LogsProject(ctx.io, logs.Payload); });
}

std::unique_ptr<cli::Command> LogsCommand() {
  auto opts = std::make_shared<LogsOptions>();
  auto cmd = cli::NewCommand("logs [PROJECT_NAME]");
  cmd->Short("get project logs").Args(cli::ArgRule::MaximumN(1));
  AddListFlags(*cmd, opts->flags);
  cmd->Run(RunWith(opts, RunLogsProject));
  return cmd;
}

}  // namespace skelda::cmd::project
