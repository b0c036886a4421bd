// `project logs`: one page of a project's audit log.
#include "cmd/skelda/root/project/project.hpp"

#include "cmd/skelda/root/list_flags.hpp"

#include "api/project.hpp"
#include "utils/errors.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/project/logs/logs.hpp"

namespace skelda::root::project {

// Shows one page of a project's log. The project name is settled first, from the argument or by
// asking, and confirmed to exist before the log is requested. The result then goes whole to the
// formatter, or as its payload to the table view.
Status RunLogsProject(const LogsOptions& opts, IOStreams& io) {
  // This error already has its wording, so it is returned without another prefix.
  auto name = ExistingProjectName(opts.args, io);
  if (!name) return name.error();
  auto logs = api::LogsProject(*name, opts.flags);
  if (!logs) return utils::WrapServerMsg("failed to get project logs", logs.error());
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*logs, format, io);
  views::project::LogsProject(io, logs->Payload);
  return Ok();
}

std::unique_ptr<cli::Command> LogsCommand() {
  auto opts = std::make_shared<LogsOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("logs");
  cmd->Short("get project logs").Args(cli::ArgRule::MaximumN(1));
  AddListFlags(*cmd, f);
  cmd->Run([opts](cli::Invocation& inv) {
    // The paging flags were bound at build time; only the arguments must be copied in at run time.
    opts->args = inv.args;
    return RunLogsProject(*opts, inv.io);
  });
  return cmd;
}

}  // namespace skelda::root::project
