// The `registry` command group: create, view, delete, list and update registry endpoints.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/list_flags.hpp"
#include "api/registry.hpp"
#include "cli/command.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/models/registry.hpp"

namespace skelda::root::registry {

std::unique_ptr<cli::Command> Registry();
std::unique_ptr<cli::Command> CreateRegistryCommand();
std::unique_ptr<cli::Command> ViewRegistryCommand();
std::unique_ptr<cli::Command> DeleteRegistryCommand();
std::unique_ptr<cli::Command> ListRegistryCommand();
std::unique_ptr<cli::Command> UpdateRegistryCommand();

struct CreateOptions {
  api::CreateRegView values;  // the flags; the form asks for what is missing
};
Status RunCreateRegistry(const CreateOptions& opts, IOStreams& io);

struct ListOptions {
  api::ListFlags flags;
};
Status RunListRegistry(const ListOptions& opts, IOStreams& io);

struct ViewOptions {
  std::vector<std::string> names;  // none or one
};
Status RunViewRegistry(const ViewOptions& opts, IOStreams& io);

struct DeleteOptions {
  std::vector<std::string> names;  // none: chosen from a list
};
Status RunDeleteRegistry(const DeleteOptions& opts, IOStreams& io);

struct UpdateOptions {
  std::vector<std::string> names;  // none or one
  // The flag values; only those named in `changed` (long flag names) are applied.
  sdk::models::Registry values;
  std::set<std::string> changed;
};
Status RunUpdateRegistry(const UpdateOptions& opts, IOStreams& io);

// The id of the named registry; "registry '<name>' not found" when no registry has the name.
// A failed lookup is wrapped with `lookup_failure` ("failed to get registry id").
Result<int64_t> ResolveRegistryId(const std::string& name, const std::string& lookup_failure);

// Replaces the values of the flags named in `changed` by the flag values.
void ApplyUpdateFlags(sdk::models::Registry& target, const sdk::models::Registry& flags,
                      const std::set<std::string>& changed);

}  // namespace skelda::root::registry
