// The `schedule` command group: list the server's scheduled jobs.
#pragma once

#include <memory>

#include "cmd/skelda/run/api_list_flags.hpp"
#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd::schedule {

std::unique_ptr<cli::Command> Schedule();
std::unique_ptr<cli::Command> ListScheduleCommand();

struct ListOptions {
  cmd::ListFlags flags;  // page and page size only
};
Status RunListSchedule(Context& ctx, const ListOptions& opts);

}  // namespace skelda::cmd::schedule
