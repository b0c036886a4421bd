// The `schedule` command group: list the server's scheduled jobs.
#pragma once

#include <memory>

#include "cli/command.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/run.hpp"

namespace skelda::cmd::schedule {

std::unique_ptr<cli::Command> Schedule();

struct ListOptions {
  cmd::ListFlags flags;  // page and page size only
};
// One page of scheduled jobs: ID, cron, vendor type and the age of the last update.
Status RunListSchedule(CommandEnv& ctx, const ListOptions& opts);

}  // namespace skelda::cmd::schedule
