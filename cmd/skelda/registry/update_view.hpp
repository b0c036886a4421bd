// The update form of a registry endpoint: plain emptiness checks on provider, name and URL.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/registry.hpp"

namespace skelda::cmd::registry {

// The form's checks, in field order: the first failing one, or success. Commands that skip the
// form (no terminal) apply the same checks.
Status ValidateUpdate(const sdk::models::Registry& registry);

// Runs the form on `registry`, which gets a credential record if it has none. Returns the form's
// abort or terminal error.
Status UpdateRegistryView(IOStreams& io, sdk::models::Registry& registry);

}  // namespace skelda::cmd::registry
