// The root command `skelda`: global flags, help groups, pre-run step, and the top-level commands.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "cli/command.hpp"
#include "cmd/skelda/internal/version/version.hpp"
#include "cmd/skelda/run/context.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

// The whole command tree, carrying `factory` to every body (it must outlive the tree). Building
// it does no I/O.
std::unique_ptr<cli::Command> RootCmd(Factory& factory);

// The global flags' variables, filled by the parser.
struct RootFlags {
  std::string output;
  std::string cfg_file;
  std::string context;
  std::string jq;
  bool verbose = false;
};

namespace internal {
// The root's pre-run step, before every command body (only the root declares one; a group that
// declared its own would replace it for its subcommands). It initialises the configuration store
// (creating files only where something may need storing), sets up logging, records --context
// for the client source and resolves the output format into `f`: the flag, else the
// configuration file's, else tables. A format no result can be printed in is refused here.
Status PreRun(cli::Invocation& inv, Factory& f, const RootFlags& flags);
}  // namespace internal

// `version` and the text it prints for a set of build values.
std::unique_ptr<cli::Command> VersionCmd();
void PrintVersion(std::ostream& out, const version::BuildValues& values);

}  // namespace skelda::cmd
