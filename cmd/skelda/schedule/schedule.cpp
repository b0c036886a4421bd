// The `schedule` group and `schedule list`: one page of scheduled jobs, as a table or with -o.
#include "cmd/skelda/schedule/schedule.hpp"

#include "encode/format.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/run.hpp"
#include "sdk/v2.0/schedule.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::schedule {

constexpr char kGetScheduleListFailed[] = "failed to get schedule list";

namespace {

// Drawn also when there are no tasks.
Status ListTable(IOStreams& io, const std::vector<sdk::models::ScheduleTask>& tasks) {
  std::vector<tui::tablelist::Row> rows;
  rows.reserve(tasks.size());
  auto now = std::chrono::system_clock::now();
  for (const auto& t : tasks) {
    auto updated = encode::FormatCreatedTime(t.UpdateTime.String(), now);
    rows.push_back({std::to_string(t.ID), t.Cron, t.VendorType, updated ? *updated : ""});
  }
  return tui::tablelist::ListTable(io, {{"ID", 4}, {"Cron", 16}, {"Vendor Type", 20}, {"Update Time", 20}}, rows);
}

}  // namespace

Status RunListSchedule(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetScheduleListFailed);
  SKELDA_ASSIGN_OR_RETURN(auto listed,
                          sdk::client::ListSchedules(api, {.Page = opts.flags.page, .PageSize = opts.flags.page_size}),
                          kGetScheduleListFailed);
  SKELDA_TRY(PrintResult(ctx, listed, [&] { return ListTable(ctx.io, listed.Payload); }));
  TellMoreRows(ctx.io, opts.flags, listed.Payload.size(), listed.XTotalCount, "schedules");
  return Ok();
}

std::unique_ptr<cli::Command> Schedule() {
  auto opts = std::make_shared<ListOptions>();
  auto list = cli::NewCommand("list");
  list->Short("show all schedule jobs in Skelda");
  list->Int64Flag(&opts->flags.page, "page", 0, 1, "Page number")
      .Int64Flag(&opts->flags.page_size, "page-size", 0, 10, "Size of per page");
  list->Run(RunWith(opts, RunListSchedule));
  auto cmd = cli::NewCommand("schedule");
  cmd->Short("Schedule jobs in Skelda");
  cmd->Add(std::move(list));
  return cmd;
}

}  // namespace skelda::cmd::schedule
