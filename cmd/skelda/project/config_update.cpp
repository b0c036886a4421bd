// `project config update`: change a project's metadata from flags or, without flags, a form.
#include "cmd/skelda/project/config.hpp"

#include <map>
#include <vector>

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/update_flags.hpp"
#include "core/log.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::project::config {

constexpr cmd::ServerWords kListProjectConfigFailed{"Failed to list project config"};

namespace form = tui::form;

namespace {

using Metadata = std::map<std::string, std::string>;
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
    "  skelda project config update myproject --public true\n"
    "\n"
    "  # Update multiple settings in one command\n"
    "  skelda project config update myproject --public false --prevent-vul true --severity high\n"
    "\n"
    "  # Run interactively without flags\n"
    "  skelda project config update\n"
    "\n"
    "Supported flag values:\n"
    "\n"
    "  - Boolean flags (public, auto-scan, prevent-vul, reuse-sys-cve-allowlist, enable-content-trust, "
    "enable-content-trust-cosign): \"true\" or \"false\"\n"
    "  - Severity: one of \"low\", \"medium\", \"high\", \"critical\"\n";

// The update flags in the order they are validated and applied, each bound to its metadata key.
const UpdateFlagTable<Metadata> kUpdateFlags = {
    {"public", 0, "Set project visibility (true/false)", [](Metadata& m) { return &m["public"]; }},
    {"auto-scan", 0, "Enable or disable auto scan (true/false)", [](Metadata& m) { return &m["auto_scan"]; }},
    {"prevent-vul", 0, "Enable or disable vulnerability prevention (true/false)",
     [](Metadata& m) { return &m["prevent_vul"]; }},
    {"reuse-sys-cve", 0, "Enable or disable reuse of system CVE allowlist (true/false)",
     [](Metadata& m) { return &m["reuse_sys_cve_allowlist"]; }},
    {"enable-content-trust", 0, "Enable or disable content trust (true/false)",
     [](Metadata& m) { return &m["enable_content_trust"]; }},
    {"enable-content-trust-cosign", 0, "Enable or disable content trust cosign (true/false)",
     [](Metadata& m) { return &m["enable_content_trust_cosign"]; }},
    {"severity", 0, "Set severity level", [](Metadata& m) { return &m["severity"]; }},
};

std::vector<form::Option<std::string>> NoYes() { return {{"No", "false"}, {"Yes", "true"}}; }

form::Select<std::string> Choice(std::string title, std::vector<form::Option<std::string>> options,
                                 std::string* value) {
  form::Select<std::string> select(std::move(title));
  select.Options(std::move(options)).Value(value);
  return select;
}

std::string Value(const Metadata& metadata, const std::string& key) {
  auto it = metadata.find(key);
  return it == metadata.end() ? std::string() : it->second;
}

// The configuration form: five selects over the metadata (visibility, scanning, prevention,
// severity threshold, CVE allowlist reuse). Each starts on the option equal to the metadata's
// value (the first one when the key is missing) and writes its answer into that key. Returns the
// form's abort or terminal error.
Status UpdateProjectMetadataView(IOStreams& io, Metadata& metadata) {
  // The selects write into copies; only a completed form changes the metadata.
  std::string is_public = Value(metadata, "public"), auto_scan = Value(metadata, "auto_scan"),
              prevent_vul = Value(metadata, "prevent_vul"), severity = Value(metadata, "severity"),
              reuse = Value(metadata, "reuse_sys_cve_allowlist");
  SKELDA_TRY(
      form::Form(
          form::Group(
              Choice("Make Project Public", NoYes(), &is_public),
              Choice("Automatically scan images on push", NoYes(), &auto_scan),
              Choice("Prevent vulnerable images from running", NoYes(), &prevent_vul),
              Choice(
                  "Vulnerability severity threshold",
                  {{"None", "none"}, {"Low", "low"}, {"Medium", "medium"}, {"High", "high"}, {"Critical", "critical"}},
                  &severity),
              Choice("Reuse system CVE allowlist", NoYes(), &reuse)))
          .NoTerminal("the project configuration", "pass the settings to change as flags (--public, --severity, ...)")
          .Run(io));
  metadata["public"] = is_public;
  metadata["auto_scan"] = auto_scan;
  metadata["prevent_vul"] = prevent_vul;
  metadata["severity"] = severity;
  metadata["reuse_sys_cve_allowlist"] = reuse;
  return Ok();
}

}  // namespace

Status ValidateFlag(const std::string& flag, const std::string& value) {
  if (flag == "severity") {
    if (value == "low" || value == "medium" || value == "high" || value == "critical") return Ok();
    return Error("Invalid value for --" + flag + ": " + value + ". Allowed values are: low, medium, high, critical");
  }
  if (value == "true" || value == "false") return Ok();
  return Error("Invalid value for --" + flag + ": " + value + ". Expected 'true' or 'false'");
}

Status RunUpdateConfig(CommandEnv& ctx, const UpdateOptions& opts) {
  IOStreams& io = ctx.io;
  SKELDA_ASSIGN_OR_RETURN(auto ref, ProjectFromArgs(ctx, opts.args, opts.use_id, "Failed to get project name"));
  const std::string& project = ref.name_or_id;
  const bool use_id = ref.use_id;
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListProjectConfigFailed);
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetProject(api, project, !use_id), [&](const Error& e) {
    return kListProjectConfigFailed(cmd::NotFoundAs(e, "project", project));
  });
  Metadata metadata = MetadataToMap(got.Payload.Metadata.value_or(sdk::models::ProjectMetadata{}));

  // Every given value is checked, in table order, before any is applied.
  Metadata given = opts.values;
  for (const auto& f : kUpdateFlags)
    if (opts.changed.contains(f.name)) SKELDA_TRY(ValidateFlag(f.name, *f.text(given)));
  kUpdateFlags.Apply(metadata, given, opts.changed);
  if (opts.changed.empty()) {
    // Without a terminal the form cannot run: say what to pass instead of failing silently.
    SKELDA_TRY(io.NeedTerminal("the project configuration",
                               "pass the settings to change as flags (--public, --severity, ...)"));
    // An aborted form ends the command with its error shown (a fatal log line would be
    // invisible without --verbose).
    SKELDA_TRY(UpdateProjectMetadataView(io, metadata));
  }

  // The body holds only "metadata" (empty members left out).
  SKELDA_RETURN_IF_ERROR(sdk::client::UpdateProject(api, project, !use_id, {.Metadata = MetadataFromMap(metadata)}),
                         cmd::ServerWords{"Failed to update project config"});
  log::Info("Metadata updated successfully");
  *io.out << "Project " << project << " configuration updated successfully.\n" << std::flush;
  return Ok();
}

std::unique_ptr<cli::Command> UpdateConfigCommand(std::shared_ptr<bool> use_id) {
  auto opts = std::make_shared<UpdateOptions>();
  auto cmd = cli::NewCommand("update [project_name]");
  cmd->Short("Interactively or via flags update project configuration in Skelda")
      .Long(kUpdateLong)
      .Args(cli::ArgRule::MaximumN(1));
  kUpdateFlags.Declare(*cmd, opts->values);
  cmd->ArgCompletions(lookup::Projects());
  // --id belongs to the parent group: read when the command runs.
  cmd->Run([opts, use_id, run = RunWithChanged(opts, RunUpdateConfig, kUpdateFlags)](cli::Invocation& inv) {
    opts->use_id = *use_id;
    return run(inv);
  });
  return cmd;
}

}  // namespace skelda::cmd::project::config
