// The `context` command group: list, get, update, delete and switch the stored credentials
// and single items of the configuration. They work on the local file only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd::context {

std::unique_ptr<cli::Command> Context();
std::unique_ptr<cli::Command> ListContextCommand();
std::unique_ptr<cli::Command> GetContextItemCommand();
std::unique_ptr<cli::Command> UpdateContextItemCommand();
std::unique_ptr<cli::Command> DeleteContextItemCommand();
std::unique_ptr<cli::Command> SwitchContextCommand();

// --name: the credential a "credentials" path addresses (empty: the current one). `args`: the
// item (get, update) and its value (update).
struct ItemOptions {
  std::string name;
  std::vector<std::string> args;
};
struct DeleteOptions {
  std::string name;
  bool current = false;
  std::vector<std::string> args;  // the item, if any
};
// list takes no argument; switch the context's name, if given.
struct ContextArgs {
  std::vector<std::string> args;
};

// The bodies: the configuration from the context's store, passwords encrypted with the key in
// its secret store.
Status RunListContexts(cmd::CommandEnv& ctx, const ContextArgs& opts);
Status RunGetItem(cmd::CommandEnv& ctx, const ItemOptions& opts);
Status RunUpdateItem(cmd::CommandEnv& ctx, const ItemOptions& opts);
Status RunDeleteItem(cmd::CommandEnv& ctx, const DeleteOptions& opts);
Status RunSwitchContext(cmd::CommandEnv& ctx, const ContextArgs& opts);

}  // namespace skelda::cmd::context
