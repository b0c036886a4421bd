// The project create form: name, access, storage limit, proxy cache and its registry endpoint.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/registry.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::project {

struct CreateView {
  std::string project_name;
  bool is_public = false;
  std::string registry_id;    // the decimal ID of a registry endpoint
  std::string storage_limit;  // a whole number of TiB, -1 for no limit
  bool proxy_cache = false;
};

// One option per registry endpoint: "name (url)" with the decimal ID as value, ordered by ID.
std::vector<tui::form::Option<std::string>> RegistryOptions(const std::vector<sdk::models::Registry>& registries);

// The field checks of the form.
Status ValidateProjectNameField(const std::string& name);
Status ValidateStorageLimitField(const std::string& limit);
Status ValidateRegistryIDField(const CreateView& view, const std::string& id);

// Runs the form on `view` (its values are the initial ones); the registry page shows only for a
// proxy cache when there are registries to choose from. Returns the form's abort or terminal error.
Status CreateProjectView(IOStreams& io, CreateView& view, const std::vector<sdk::models::Registry>& registries);

}  // namespace skelda::cmd::project
