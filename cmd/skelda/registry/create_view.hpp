// The create form of a registry endpoint: provider, name, description, URL, credential, TLS check.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/registry.hpp"

namespace skelda::cmd::registry {

// The values of a new endpoint, as the create command's flags and its form fill them in.
struct CreateView {
  std::string name;
  std::string type;
  std::string description;
  std::string url;
  sdk::models::RegistryCredential credential;
  bool insecure = false;
};

// One provider of the select: its position (in decimal) and its name.
struct RegistryOption {
  std::string id;
  std::string name;
};

std::vector<RegistryOption> ProviderOptions(const std::vector<std::string>& providers);

// The field checks of the create form.
Status ValidateProvider(const std::string& type);
Status ValidateCreateName(const std::string& name);
Status ValidateCreateURL(const std::string& url);

// Runs the form on `view` (its values are the initial ones). `providers` are the provider types
// offered, in order; the credential type is not asked for. Returns the form's abort or terminal
// error.
Status CreateRegistryView(IOStreams& io, CreateView& view, const std::vector<std::string>& providers);

}  // namespace skelda::cmd::registry
