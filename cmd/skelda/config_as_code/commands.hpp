// `export` and `apply`: a server's settings as one document, and a document applied to a server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/config_as_code/document.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd::config_as_code {

std::unique_ptr<cli::Command> ExportCmd();
std::unique_ptr<cli::Command> ApplyCmd();

struct ExportOptions {
  std::vector<std::string> projects;  // empty: every project and the global sections
  bool schema = false;                // print the document's JSON Schema instead, reading nothing
};
Status RunExport(CommandEnv& ctx, const ExportOptions& opts);

struct ApplyOptions {
  std::string file;  // "-" for standard input
  bool dry_run = false;
  bool yes = false;
  bool prune = false;
  bool exit_code = false;             // with dry_run: a plan with changes ends with status 2
  std::vector<std::string> contexts;  // stored logins to apply to, side by side; none: the command's own
  bool all_contexts = false;          // every stored login
  EnvLookup env;                      // unset: the process environment
};
Status RunApply(CommandEnv& ctx, const ApplyOptions& opts);

}  // namespace skelda::cmd::config_as_code
