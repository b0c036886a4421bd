// `project config update`: change a project's metadata from flags or, without flags, a form.
#include "cmd/skelda/project/config.hpp"

#include "cmd/skelda/complete/names.hpp"
#include <cstdio>
#include <map>

#include "cmd/skelda/project/project_calls.hpp"
#include "cmd/skelda/project/project_config_calls.hpp"
#include "core/log.hpp"
#include "cmd/skelda/project/project_picker.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/project/config_update_view.hpp"

namespace skelda::cmd::project::config {

namespace {
constexpr const char* kUpdateLong =
    "Update the configuration settings of a Skelda project either interactively or directly using command-line "
    "flags.\n"
    "\n"
    "You can specify the project by its name or ID as an argument. If not provided, you will be prompted to select "
    "a project interactively.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  # Update project 'myproject' visibility to public\n"
    "  skelda-cli project config update myproject --public true\n"
    "\n"
    "  # Update multiple settings in one command\n"
    "  skelda-cli project config update myproject --public false --prevent-vul true --severity high\n"
    "\n"
    "  # Run interactively without flags\n"
    "  skelda-cli project config update\n"
    "\n"
    "Supported flag values:\n"
    "\n"
    "  - Boolean flags (public, auto-scan, prevent-vul, reuse-sys-cve-allowlist, enable-content-trust, "
    "enable-content-trust-cosign): \"true\" or \"false\"\n"
    "  - Severity: one of \"low\", \"medium\", \"high\", \"critical\"\n";
}  // namespace

const std::vector<ConfigFlag>& UpdateFlags() {
  static const std::vector<ConfigFlag> flags = {
      {"public", "public", "Set project visibility (true/false)"},
      {"auto-scan", "auto_scan", "Enable or disable auto scan (true/false)"},
      {"prevent-vul", "prevent_vul", "Enable or disable vulnerability prevention (true/false)"},
      {"reuse-sys-cve", "reuse_sys_cve_allowlist", "Enable or disable reuse of system CVE allowlist (true/false)"},
      {"enable-content-trust", "enable_content_trust", "Enable or disable content trust (true/false)"},
      {"enable-content-trust-cosign", "enable_content_trust_cosign", "Enable or disable content trust cosign (true/false)"},
      {"severity", "severity", "Set severity level"},
  };
  return flags;
}

Status ValidateFlag(const std::string& flag, const std::string& value) {
  if (flag == "severity") {
    if (value == "low" || value == "medium" || value == "high" || value == "critical") return Ok();
    return Error("Invalid value for --" + flag + ": " + value + ". Allowed values are: low, medium, high, critical");
  }
  if (value == "true" || value == "false") return Ok();
  return Error("Invalid value for --" + flag + ": " + value + ". Expected 'true' or 'false'");
}

Status RunUpdateConfig(Context& ctx, const UpdateOptions& opts) {
  IOStreams& io = ctx.io;
  auto ref = ProjectFromArgs(ctx, opts.args, opts.use_id, "Failed to get project name");
  if (!ref) return ref.error();
  const std::string& project = ref->name_or_id;
  const bool use_id = ref->use_id;
  auto got = cmd::project::GetProject(ctx.client, project, use_id);
  if (!got)
    return cmd::WrapServerMsg("Failed to list project config", got.error());
  std::map<std::string, std::string> metadata =
      cmd::project::MetadataToMap(got->Payload.Metadata.value_or(sdk::models::ProjectMetadata{}));

  const auto& table = UpdateFlags();
  for (const auto& [flag, value] : opts.flags) {
    SKELDA_TRY(ValidateFlag(flag, value));
    for (const auto& f : table)
      if (flag == f.flag) metadata[f.key] = value;
  }
  if (opts.flags.empty()) {
    // Without a terminal the form cannot run: say what to pass instead of failing silently.
    SKELDA_TRY(io.NeedTerminal("the project configuration",
                               "pass the settings to change as flags (--public, --severity, ...)"));
    // An aborted form ends the command with its error shown (a fatal log line would be
    // invisible without --verbose).
    SKELDA_TRY(cmd::project::config::UpdateProjectMetadataView(io, metadata));
  }

  if (Status updated = cmd::project::UpdateConfig(ctx.client, use_id, project, cmd::project::MetadataFromMap(metadata)); !updated)
    return cmd::WrapServerMsg("Failed to update project config", updated.error());
  *io.out << "Project " << project << " configuration updated successfully.\n" << std::flush;
  return Ok();
}

std::unique_ptr<cli::Command> UpdateConfigCommand(std::shared_ptr<bool> use_id) {
  // The flag values, by flag name; only the flags given on the command line are applied.
  auto values = std::make_shared<std::map<std::string, std::string>>();
  auto cmd = cli::NewCommand("update [project_name]");
  cmd->Short("Interactively or via flags update project configuration in Skelda")
      .Long(kUpdateLong)
      .Args(cli::ArgRule::MaximumN(1));
  for (const auto& f : UpdateFlags()) cmd->StringFlag(&(*values)[f.flag], f.flag, 0, "", f.help);
  cmd->ArgCompletions(complete::Projects());
  cmd->Run([use_id, values](cli::Invocation& inv) {
    UpdateOptions opts{.args = inv.args, .use_id = *use_id};
    for (const auto& f : UpdateFlags())
      if (inv.Changed(f.flag)) opts.flags.emplace_back(f.flag, (*values)[f.flag]);
    Context ctx = InvocationContext(inv);
    return RunUpdateConfig(ctx, opts);
  });
  return cmd;
}

}  // namespace skelda::cmd::project::config
