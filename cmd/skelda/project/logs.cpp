// `project logs`: one page of a project's audit log.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/project/logs_view.hpp"

namespace skelda::cmd::project {

Status RunLogsProject(CommandEnv& ctx, const LogsOptions& opts) {
  auto name = ExistingProjectName(ctx, opts.args);
  if (!name) return name.error();
  auto api = ctx.Api();
  if (!api) return cmd::WrapServerMsg("failed to get project logs", api.error());
  // Paging numbers are sent when not 0, the query and the order when not empty.
  const ListFlags& f = opts.flags;
  auto logs = sdk::client::GetLogs(*api, *name,
                                   {.Page = f.page ? std::optional(f.page) : std::nullopt,
                                    .PageSize = f.page_size ? std::optional(f.page_size) : std::nullopt,
                                    .Q = f.q,
                                    .Sort = f.sort});
  if (!logs) return cmd::WrapServerMsg("failed to get project logs", logs.error());
  return PrintResult(ctx, *logs, [&] { return LogsProject(ctx.io, logs->Payload); });
}

std::unique_ptr<cli::Command> LogsCommand() {
  auto opts = std::make_shared<LogsOptions>();
  auto cmd = cli::NewCommand("logs");
  cmd->Short("get project logs").Args(cli::ArgRule::MaximumN(1));
  AddListFlags(*cmd, opts->flags);
  cmd->Run(RunWith(opts, RunLogsProject));
  return cmd;
}

}  // namespace skelda::cmd::project
