// The `schedule` command group: list the server's scheduled jobs.
#pragma once

#include <memory>

#include "cli/command.hpp"

namespace skelda::cmd::schedule {

std::unique_ptr<cli::Command> Schedule();

}  // namespace skelda::cmd::schedule
