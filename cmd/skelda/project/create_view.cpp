// The project create form.
#include "cmd/skelda/project/create_view.hpp"

#include <map>
#include <string_view>

#include "cmd/skelda/project/project.hpp"
#include "cmd/skelda/run/validate.hpp"

namespace skelda::cmd::project {

namespace form = tui::form;

// Builds the form that fills a CreateView, together with the option list and the field checks it
// uses. The form writes each answer straight into the view through pointers, so the view must
// outlive the run. The checks return an error whose text tells the user what to correct, and the
// registry check also reads the proxy cache answer from the same view.
std::vector<form::Option<std::string>> RegistryOptions(const std::vector<sdk::models::Registry>& registries) {
  std::map<int64_t, std::string> by_id;
  // The map sorts by number, so ID 9 comes before 10, which text keys would reverse. If an ID
  // occurs twice, the later entry replaces the earlier one.
  for (const auto& r : registries) by_id[r.ID] = r.Name + " (" + r.URL + ")";
  std::vector<form::Option<std::string>> options;
  options.reserve(by_id.size());
  for (const auto& [id, text] : by_id) options.emplace_back(text, std::to_string(id));
  return options;
}

Status ValidateProjectNameField(const std::string& name) {
  // Blank input is caught first so that it gets its own message instead of the one about the
  // format.
  if (cmd::TrimSpace(name).empty()) return Error("project name cannot be empty or only spaces");
  if (!cmd::ValidateProjectName(name)) return Error("please enter correct project name format");
  return Ok();
}

// The forms --storage-limit takes: a whole number of TiB (-1 for no limit) or a size with its
// unit ("5GiB"). A number keeps the range message; anything else is told both forms.
Status ValidateStorageLimitField(const std::string& limit) {
  if (cmd::TrimSpace(limit).empty()) return Error("storage limit cannot be empty or only spaces");
  // This accepts both forms, so what follows only chooses the message for a value that is already
  // refused.
  if (StorageLimitBytes(limit)) return Ok();
  const Status whole = cmd::ValidateStorageLimit(limit);
  if (!whole) {
    std::string_view digits = limit;
    if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
    // One sign is dropped before the digit test: "-2" leaves "2" and gets the range message, while
    // "10GB" or a lone "-" falls through to the message that names both forms.
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) return whole;
  }
  return Error("the storage limit only takes integer values (TiB, -1 for no limit) or a size such as 10GiB");
}

Status ValidateRegistryIDField(const CreateView& view, const std::string& id) {
  if (view.proxy_cache && id.empty()) return Error("registry ID cannot be empty");
  return Ok();
}

Status CreateProjectView(IOStreams& io, CreateView& view, const std::vector<sdk::models::Registry>& registries) {
  const bool has_registries = !registries.empty();
  return form::Form(
             form::Group(form::Input("Project Name").Value(&view.project_name).Validate(ValidateProjectNameField),
                         form::Confirm("Public").Affirmative("yes").Negative("no").Value(&view.is_public),
                         form::Input("Storage Limit").Value(&view.storage_limit).Validate(ValidateStorageLimitField),
                         form::Confirm("Proxy Cache").Affirmative("yes").Negative("no").Value(&view.proxy_cache)),
             form::Group(form::Select<std::string>("Registry ID")
                             .Description("Select a registry to reference when creating the proxy cache project")
                             .Options(RegistryOptions(registries))
                             .Value(&view.registry_id)
                             .Validate([&view](const std::string& id) { return ValidateRegistryIDField(view, id); }))
                 .WithHideFunc([&view, has_registries] { return !(view.proxy_cache && has_registries); }))
      .NoTerminal("the new project's values", "pass the project name as an argument and --storage-limit")
      .Run(io);
}

}  // namespace skelda::cmd::project
