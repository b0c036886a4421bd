// The `info` command: server information, statistics, storage and the client's own facts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/models/model.hpp"
#include "store/config.hpp"

namespace skelda::cmd {

std::unique_ptr<cli::Command> InfoCmd();
// Four requests, then one JSON/YAML document (with -o) or four tables.
Status RunInfo(CommandEnv& ctx);

namespace system {

// The client's own view of its login.
struct CLIInfo {
  std::string Username;
  std::string RegistryAddress;
  bool IsSysAdmin = false;
  sdk::models::List<std::string> PreviouslyLoggedIn;  // absent until a credential is listed
};

namespace internal {
// Walks the stored credentials in file order: the address of the one named `current`, and the
// first credential name of each distinct address.
void CollectLogins(const std::vector<store::Credential>& credentials, const std::string& current, CLIInfo& info);
}  // namespace internal

}  // namespace system

}  // namespace skelda::cmd
