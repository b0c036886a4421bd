// The root command `skelda`: global flags, help groups, pre-run step, and the top-level commands.
#pragma once

#include <iosfwd>
#include <memory>

#include "cli/command.hpp"
#include "cmd/skelda/internal/version/version.hpp"

namespace skelda::cmd {

// The whole command tree. Called once per process; building it does no I/O.
std::unique_ptr<cli::Command> RootCmd();

// `version` and the text it prints for a set of build values.
std::unique_ptr<cli::Command> VersionCmd();
void PrintVersion(std::ostream& out, const version::BuildValues& values);

}  // namespace skelda::cmd
