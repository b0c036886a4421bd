// The `schedule` group command and `schedule list`: one page of scheduled jobs.
#include "cmd/skelda/schedule/schedule.hpp"

#include "cmd/skelda/schedule/schedule_calls.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/schedule/list_view.hpp"

namespace skelda::cmd::schedule {

std::unique_ptr<cli::Command> Schedule() {
  auto cmd = cli::NewCommand("schedule");
  cmd->Short("Schedule jobs in Skelda");
  cmd->Add(ListScheduleCommand());
  return cmd;
}

Status RunListSchedule(Context& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  auto listed = cmd::schedule::ListSchedule(ctx.client, opts.flags);
  if (!listed) return Error::Wrap("failed to get schedule list", listed.error());
  return PrintResult(ctx, *listed, [&] { return cmd::schedule::ListSchedule(ctx.io, listed->Payload); });
}

std::unique_ptr<cli::Command> ListScheduleCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->Short("show all schedule jobs in Skelda");
  cmd->Int64Flag(&opts->flags.Page, "page", 0, 1, "Page number")
      .Int64Flag(&opts->flags.PageSize, "page-size", 0, 10, "Size of per page");
  cmd->Run(RunWith(opts, RunListSchedule));
  return cmd;
}

}  // namespace skelda::cmd::schedule
