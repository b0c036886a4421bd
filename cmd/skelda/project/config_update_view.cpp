// The project configuration form.
#include "cmd/skelda/project/config_update_view.hpp"

#include <vector>

#include "tui/form.hpp"

namespace skelda::cmd::project::config {

namespace form = tui::form;

namespace {

// Asks for five project settings in one form and stores the answers in the caller's map. Current
// values are copied into local strings, each select is bound to one of them, and the strings are
// written back once the form has completed. Keys that the form does not cover, such as
// enable_content_trust, are left alone.
std::vector<form::Option<std::string>> NoYes() { return {{"No", "false"}, {"Yes", "true"}}; }

// The select keeps the given pointer as its target, so the string must outlive the form's run; the
// caller's locals do.
form::Select<std::string> Choice(std::string title, std::vector<form::Option<std::string>> options,
                                 std::string* value) {
  form::Select<std::string> select(std::move(title));
  select.Options(std::move(options)).Value(value);
  return select;
}

// Uses find because indexing would insert the missing key, which a const map does not allow. The
// empty string returned for a missing key equals no option's value.
std::string Value(const std::map<std::string, std::string>& metadata, const std::string& key) {
  auto it = metadata.find(key);
  return it == metadata.end() ? std::string() : it->second;
}

}  // namespace

Status UpdateProjectMetadataView(IOStreams& io, std::map<std::string, std::string>& metadata) {
  // The selects write into copies; only a completed form changes the metadata.
  std::string is_public = Value(metadata, "public"), auto_scan = Value(metadata, "auto_scan"),
              prevent_vul = Value(metadata, "prevent_vul"), severity = Value(metadata, "severity"),
              reuse = Value(metadata, "reuse_sys_cve_allowlist");
  // Labels and stored values differ: choosing "Yes" stores "true", and "None" stores "none", a
  // severity that exists only as a form choice.
  Status status =
      form::Form(form::Group(Choice("Make Project Public", NoYes(), &is_public),
                             Choice("Automatically scan images on push", NoYes(), &auto_scan),
                             Choice("Prevent vulnerable images from running", NoYes(), &prevent_vul),
                             Choice("Vulnerability severity threshold",
                                    {{"None", "none"},
                                     {"Low", "low"},
                                     {"Medium", "medium"},
                                     {"High", "high"},
                                     {"Critical", "critical"}},
                                    &severity),
                             Choice("Reuse system CVE allowlist", NoYes(), &reuse)))
          .NoTerminal("the project configuration", "pass the settings to change as flags (--public, --severity, ...)")
          .Run(io);
  // Leaves before the first assignment, so an aborted form keeps the map exactly as the caller
  // passed it.
  if (!status) return status;
  // From here on all five keys are set, including those that were missing before. With no severity
  // stored and the first option kept, the map gains "none".
  metadata["public"] = is_public;
  metadata["auto_scan"] = auto_scan;
  metadata["prevent_vul"] = prevent_vul;
  metadata["severity"] = severity;
  metadata["reuse_sys_cve_allowlist"] = reuse;
  return Ok();
}

}  // namespace skelda::cmd::project::config
