// The `registry` command group: create, view, delete, list and update registry endpoints.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/registry.hpp"
#include "cmd/skelda/registry/create_view.hpp"

namespace skelda::cmd::registry {

std::unique_ptr<cli::Command> Registry();
std::unique_ptr<cli::Command> CreateRegistryCommand();
std::unique_ptr<cli::Command> ViewRegistryCommand();
std::unique_ptr<cli::Command> DeleteRegistryCommand();
std::unique_ptr<cli::Command> ListRegistryCommand();
std::unique_ptr<cli::Command> UpdateRegistryCommand();

struct CreateOptions {
  cmd::registry::CreateView values;  // the flags; the form asks for what is missing
};
Status RunCreateRegistry(CommandEnv& ctx, const CreateOptions& opts);

struct ListOptions {
  cmd::ListFlags flags;
};
Status RunListRegistry(CommandEnv& ctx, const ListOptions& opts);

struct ViewOptions {
  std::vector<std::string> args;  // none or one name
};
Status RunViewRegistry(CommandEnv& ctx, const ViewOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;  // names; none: chosen from a list
  bool yes = false;               // do not ask on a terminal
};
Status RunDeleteRegistry(CommandEnv& ctx, const DeleteOptions& opts);

struct UpdateOptions {
  std::vector<std::string> args;  // none or one name
  // The flag values; only those named in `changed` (long flag names) are applied.
  sdk::models::Registry values;
  std::set<std::string> changed;
};
Status RunUpdateRegistry(CommandEnv& ctx, const UpdateOptions& opts);

inline constexpr char kNoRegistrySelected[] = "no registry selected";

// The chosen registry's id. Without a terminal it fails before any request, naming the argument
// to pass; a failed listing or leaving without a choice is an error too.
Result<int64_t> GetRegistryIdFromUser(const CommandEnv& ctx);

// The id of the named registry, or, when no registry has that name and it is a number, of the
// registry with that id; "registry '<name>' not found" when there is neither.
// A failed lookup is wrapped with `lookup_failure` ("failed to get registry id").
Result<int64_t> ResolveRegistryId(CommandEnv& ctx, const std::string& name, const std::string& lookup_failure);

// The registry named by the first argument (resolved with ResolveRegistryId), else the one picked.
Result<int64_t> RegistryIdFromArgs(CommandEnv& ctx, const std::vector<std::string>& args,
                                   const std::string& lookup_failure);

// Replaces the values of the flags named in `changed` by the flag values.
void ApplyUpdateFlags(sdk::models::Registry& target, const sdk::models::Registry& flags,
                      const std::set<std::string>& changed);

}  // namespace skelda::cmd::registry
