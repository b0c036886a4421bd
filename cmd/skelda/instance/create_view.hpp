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
  std::string vendor;
  std::string name;
  std::string description;
  std::string endpoint;
  std::string auth_mode;  // "NONE", "BASIC", "OAUTH"
  std::optional<std::map<std::string, std::string>> auth_info;
  bool enabled = true;
  bool insecure = false;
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
