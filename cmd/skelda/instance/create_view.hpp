// The preheat instance create form: provider, name, description, endpoint, switches, auth mode
// and the credentials the auth mode needs.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::instance {

struct CreateView {
  std::string Vendor;
  std::string Name;
  std::string Description;
  std::string Endpoint;
  std::string AuthMode;  // "NONE", "BASIC", "OAUTH"
  std::optional<std::map<std::string, std::string>> AuthInfo;
  bool Enabled = true;
  bool Insecure = false;
};

// The field checks of the form.
Status ValidateInstanceName(const std::string& text);
Status ValidateInstanceUsername(const std::string& text);
Status ValidateInstancePassword(const std::string& text);
Status ValidateInstanceToken(const std::string& text);

// Runs the form on `view`; afterwards AuthInfo holds "username", "password" and "token" (empty
// for a page not shown). Returns the form's abort or terminal error.
Status CreateInstanceView(IOStreams& io, CreateView& view);

}  // namespace skelda::cmd::instance
