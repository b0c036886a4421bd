// The `schedule` command group: list the server's scheduled jobs.
#pragma once

#include <memory>

#include "api/list_flags.hpp"
#include "cli/command.hpp"
#include "cmd/skelda/root/run.hpp"
#include "core/result.hpp"

namespace skelda::root::schedule {

std::unique_ptr<cli::Command> Schedule();
std::unique_ptr<cli::Command> ListScheduleCommand();

struct ListOptions {
  api::ListFlags flags;  // page and page size only
};
Status RunListSchedule(Context& ctx, const ListOptions& opts);

}  // namespace skelda::root::schedule
