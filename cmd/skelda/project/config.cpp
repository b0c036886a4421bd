// The `project config` group command, the project its subcommands work on, and the metadata
// record as a key-to-text mapping.
#include "cmd/skelda/project/config.hpp"

#include <tuple>

#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/project/project.hpp"

namespace skelda::cmd::project::config {

// Builds the command group and supplies what its two subcommands share: one ID flag, the choice of
// project and the conversion between metadata record and map. The flag's variable is shared with
// both subcommands, which keeps it alive for the raw pointer registered here. The two conversions
// walk the record's own field list, so keys are not spelled out here.
std::unique_ptr<cli::Command> Config() {
  auto use_id = std::make_shared<bool>(false);
  auto cmd = cli::NewCommand("config");
  cmd->Short("Manage project configuration");
  cmd->PersistentBoolFlag(use_id.get(), "id", 0, false, "Use project ID instead of name");
  cmd->Add(UpdateConfigCommand(use_id));
  cmd->Add(ListConfigCommand(use_id));
  return cmd;
}

Result<ProjectRef> ProjectFromArgs(CommandEnv& ctx, const std::vector<std::string>& args, bool use_id,
                                   const std::string& pick_failure) {
  // Only a pick's failure is wrapped; a given name's error is said as it is.
  SKELDA_ASSIGN_OR_RETURN(std::string name,
                          lookup::ProjectNameFromArgs(ctx, args, "project name or ID cannot be empty"),
                          [&](const Error& cause) { return args.empty() ? Error::Wrap(pick_failure, cause) : cause; });
  return ProjectRef{std::move(name), !args.empty() && use_id};  // the picker gives a name
}

std::map<std::string, std::string> MetadataToMap(const sdk::models::ProjectMetadata& metadata) {
  std::map<std::string, std::string> values;
  sdk::models::ForEachField(metadata, [&](const char*, const char* key, const std::string& value) {
    if (!value.empty()) values[key] = value;
  });
  return values;
}

sdk::models::ProjectMetadata MetadataFromMap(const std::map<std::string, std::string>& values) {
  sdk::models::ProjectMetadata metadata;
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              // A key missing from the map leaves its member at the default, so a value dropped as
              // empty on the way out comes back empty.
              if (auto it = values.find(field.json); it != values.end()) metadata.*(field.member) = it->second;
            }(),
            ...);
      },
      sdk::models::ProjectMetadata::Fields());
  return metadata;
}

}  // namespace skelda::cmd::project::config
