// The `health` command: the overall and per-component health of the server.
#pragma once

#include <memory>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

std::unique_ptr<cli::Command> HealthCmd();
// A ping, then the health record: printed whole with -o, else the coloured status table.
Status RunHealth(CommandEnv& ctx);

}  // namespace skelda::cmd
