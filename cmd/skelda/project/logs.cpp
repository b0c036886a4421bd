// `project logs`: one page of a project's audit log.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/project/project_calls.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/project/logs_view.hpp"

namespace skelda::cmd::project {

Status RunLogsProject(Context& ctx, const LogsOptions& opts) {
  auto name = ExistingProjectName(ctx, opts.args);
  if (!name) return name.error();
  auto logs = cmd::project::LogsProject(ctx.client, *name, opts.flags);
  if (!logs) return cmd::WrapServerMsg("failed to get project logs", logs.error());
  return PrintResult(ctx, *logs, [&] { return cmd::project::LogsProject(ctx.io, logs->Payload); });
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
