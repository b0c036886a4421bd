// The `project config` subgroup: show and change a project's configuration metadata.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project_metadata.hpp"

namespace skelda::cmd::project::config {

std::unique_ptr<cli::Command> Config();
// Both subcommands read the group's one `--id` flag.
std::unique_ptr<cli::Command> ListConfigCommand(std::shared_ptr<bool> use_id);
std::unique_ptr<cli::Command> UpdateConfigCommand(std::shared_ptr<bool> use_id);

struct ListOptions {
  std::vector<std::string> args;  // none (chosen from a list) or the project name or ID
  bool use_id = false;            // the argument is a project ID; a chosen project is a name
};
Status RunListConfig(CommandEnv& ctx, const ListOptions& opts);

struct UpdateOptions {
  std::vector<std::string> args;
  bool use_id = false;
  std::map<std::string, std::string> values;  // the update flags' values, by metadata key
  std::set<std::string> changed;              // the update flags given (an empty value included); none: the form asks
};
Status RunUpdateConfig(CommandEnv& ctx, const UpdateOptions& opts);

// A flag value: "severity" takes low, medium, high or critical; every other flag true or false.
Status ValidateFlag(const std::string& flag, const std::string& value);

// The project a config command works on: the argument (a name, or an ID with --id), else a name
// from the project picker. `pick_failure` prefixes a picker failure.
struct ProjectRef {
  std::string name_or_id;
  bool use_id = false;
};
Result<ProjectRef> ProjectFromArgs(CommandEnv& ctx, const std::vector<std::string>& args, bool use_id,
                                   const std::string& pick_failure);

// The metadata record as key-to-text (empty members left out), and back (other keys ignored).
std::map<std::string, std::string> MetadataToMap(const sdk::models::ProjectMetadata& metadata);
sdk::models::ProjectMetadata MetadataFromMap(const std::map<std::string, std::string>& values);

}  // namespace skelda::cmd::project::config
