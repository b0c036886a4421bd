// System wrappers: general information, statistics, volumes, health, ping, and what the client
// knows about its own login.
#pragma once

#include <string>
#include <vector>

#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/health.hpp"
#include "sdk/v2.0/statistic.hpp"
#include "sdk/v2.0/systeminfo.hpp"
#include "sdk/v2.0/user.hpp"
#include "store/config.hpp"

namespace skelda::cmd::system {

using GetSystemInfoOK = sdk::client::Response<sdk::models::GeneralInfo>;
using GetStatisticOK = sdk::client::Response<sdk::models::Statistic>;
using GetVolumesOK = sdk::client::Response<sdk::models::SystemInfo>;
using GetHealthOK = sdk::client::Response<sdk::models::OverallHealthStatus>;

// The client's own view of its login.
struct CLIInfo {
  std::string Username;
  std::string RegistryAddress;
  bool IsSysAdmin = false;
  sdk::models::List<std::string> PreviouslyLoggedIn;  // absent until a credential is listed
  std::string OSinfo;                                  // not filled
};

Result<GetSystemInfoOK> GetSystemInfo(const Client& client);
Result<GetStatisticOK> GetStats(const Client& client);
Result<GetVolumesOK> GetSystemVolumes(const Client& client);
Result<GetHealthOK> GetHealth(const Client& client);
// Logs the failure at error level and returns it unchanged.
Status Ping(const Client& client);

// The current user as the server sees it, the address of the current credential and one
// credential name per distinct stored server address.
// The user the client logs in as.
Result<sdk::client::Response<sdk::models::UserResp>> GetCurrentUserInfo(const Client& client);

Result<CLIInfo> GetCLIInfo(const Client& client);

namespace internal {
// Walks the stored credentials in file order: the address of the one named `current`, and the
// first credential name of each distinct address.
void CollectLogins(const std::vector<store::Credential>& credentials, const std::string& current,
                   CLIInfo& info);
}  // namespace internal

}  // namespace skelda::cmd::system
