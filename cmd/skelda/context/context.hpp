// The `context` command group: list, get, update, delete and switch the stored credentials
// and single items of the configuration. They work on the local file only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::context {

std::unique_ptr<cli::Command> Context();
std::unique_ptr<cli::Command> ListContextCommand();
std::unique_ptr<cli::Command> GetContextItemCommand();
std::unique_ptr<cli::Command> UpdateContextItemCommand();
std::unique_ptr<cli::Command> DeleteContextItemCommand();
std::unique_ptr<cli::Command> SwitchContextCommand();

// --name: the credential a "credentials" path addresses (empty: the current one).
struct ItemOptions {
  std::string name;
};
struct DeleteOptions {
  std::string name;
  bool current = false;
};

// The bodies; `format` is the output format ("" for tables).
Status RunListContexts(const std::string& format, IOStreams& io);
Status RunGetItem(const std::string& item, const ItemOptions& opts, const std::string& format, IOStreams& io);
Status RunUpdateItem(const std::string& item, const std::string& value, const ItemOptions& opts);
Status RunDeleteItem(const std::vector<std::string>& args, const DeleteOptions& opts);
Status RunSwitchContext(const std::vector<std::string>& args, IOStreams& io);

}  // namespace skelda::cmd::context
