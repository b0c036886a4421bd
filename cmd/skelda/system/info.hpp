// The `info` command: server information, statistics, storage and the client's own facts.
#pragma once

#include <memory>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

std::unique_ptr<cli::Command> InfoCmd();
// Four requests, then one JSON/YAML document (with -o) or four tables.
Status RunInfo(Context& ctx);

}  // namespace skelda::cmd
