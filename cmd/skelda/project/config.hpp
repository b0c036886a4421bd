// The `project config` subgroup: show and change a project's configuration metadata.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd::project::config {

std::unique_ptr<cli::Command> Config();
// Both subcommands read the group's one `--id` flag.
std::unique_ptr<cli::Command> ListConfigCommand(std::shared_ptr<bool> use_id);
std::unique_ptr<cli::Command> UpdateConfigCommand(std::shared_ptr<bool> use_id);

struct ListOptions {
  std::vector<std::string> args;  // none (chosen from a list) or the project name or ID
  bool use_id = false;            // the argument is a project ID; a chosen project is a name
};
Status RunListConfig(Context& ctx, const ListOptions& opts);

struct UpdateOptions {
  std::vector<std::string> args;
  bool use_id = false;
  // The flags given on the command line (an empty value included), as (flag name, value) in the
  // order they are applied. None: the form asks.
  std::vector<std::pair<std::string, std::string>> flags;
};
Status RunUpdateConfig(Context& ctx, const UpdateOptions& opts);

// A flag value: "severity" takes low, medium, high or critical; every other flag true or false.
Status ValidateFlag(const std::string& flag, const std::string& value);

// The project a config command works on: the argument (a name, or an ID with --id), else a name
// from the project picker. `pick_failure` prefixes a picker failure.
struct ProjectRef {
  std::string name_or_id;
  bool use_id = false;
};
Result<ProjectRef> ProjectFromArgs(Context& ctx, const std::vector<std::string>& args, bool use_id,
                                   const std::string& pick_failure);

// The update flags in the order they are applied: flag name, metadata key, help.
struct ConfigFlag {
  const char* flag;
  const char* key;
  const char* help;
};
const std::vector<ConfigFlag>& UpdateFlags();

}  // namespace skelda::cmd::project::config
