// System wrappers: general information, statistics, volumes, health, ping and the CLI's login facts.
#include "cmd/skelda/system/system_calls.hpp"

#include <set>

#include "core/log.hpp"
#include "sdk/v2.0/health.hpp"
#include "sdk/v2.0/ping.hpp"
#include "sdk/v2.0/statistic.hpp"
#include "sdk/v2.0/systeminfo.hpp"
#include "sdk/v2.0/user.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::system {

// Turns one Client into answers about the server and the current login. Each function that takes a
// Client first calls Use(), returns early if that fails, and sends its request with the context
// and API handle it got. GetCLIInfo also joins local data to the server's answer: CollectLogins
// reads the stored credentials, then one user request fills in the name and admin flag.
Result<GetSystemInfoOK> GetSystemInfo(const Client& client) {
  auto cc = client.Use();
  if (!cc) return Error::Wrap("get system info", cc.error());
  auto& [ctx, api] = *cc;
  return sdk::client::GetSystemInfo(*api, ctx);
}

Result<GetStatisticOK> GetStats(const Client& client) {
  auto cc = client.Use();
  if (!cc) return Error::Wrap("get stats", cc.error());
  auto& [ctx, api] = *cc;
  return sdk::client::GetStatistic(*api, ctx);
}

Result<GetVolumesOK> GetSystemVolumes(const Client& client) {
  auto cc = client.Use();
  if (!cc) return Error::Wrap("get system volumes", cc.error());
  auto& [ctx, api] = *cc;
  return sdk::client::GetVolumes(*api, ctx);
}

// A failed Use() is returned as it is, while a failed request gets the health prefix, so the two
// read differently to the caller.
Result<GetHealthOK> GetHealth(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto health = sdk::client::GetHealth(*api, ctx);
  if (!health) return Error::Wrap("error getting health status", health.error());
  return health;
}

Status Ping(const Client& client) {
  auto cc = client.Use();
  if (!cc) {
    log::Error("failed to get client: {}", cc.error().Text());
    return cc.error();
  }
  auto& [ctx, api] = *cc;
  auto pong = sdk::client::GetPing(*api, ctx);
  if (!pong) {
    log::Error("failed to ping the server: {}", pong.error().Text());
    return pong.error();
  }
  return Ok();
}

namespace internal {
// An address counts once, under the first name stored for it. With a at X, b at Y, c at X and
// current c, RegistryAddress becomes X and PreviouslyLoggedIn holds a and b, not c. If no name
// equals current, RegistryAddress is left untouched.
void CollectLogins(const std::vector<store::Credential>& credentials, const std::string& current,
                   CLIInfo& info) {
  std::set<std::string> seen;
  for (const auto& c : credentials) {
    if (c.name == current) info.RegistryAddress = c.server_address;
    if (seen.insert(c.server_address).second) info.PreviouslyLoggedIn.push_back(c.name);
  }
}
}  // namespace internal

Result<sdk::client::Response<sdk::models::UserResp>> GetCurrentUserInfo(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return sdk::client::GetCurrentUserInfo(*api, ctx);
}

Result<CLIInfo> GetCLIInfo(const Client& client) {
  auto cc = client.Use();
  if (!cc) return Error::Wrap("cli info: failed to create Skelda client", cc.error());
  auto& [ctx, api] = *cc;

  // The local checks come before the user request, so a missing credential name or an unusable
  // list fails without it.
  const std::string current = store::GetString("current-credential-name");
  if (current.empty()) return Error("cli info: no active credentials found");
  // The configuration store has already checked the shape of every entry while loading.
  auto config = store::GetCurrentSkeldaConfig();
  // Only an absent list is refused here; a list that is present but empty passes and leaves the
  // address empty.
  if (!config || config->credentials_absent)
    return Error("cli info: invalid type for credentials, expected a list of credentials");

  CLIInfo info;
  internal::CollectLogins(config->credentials, current, info);

  auto user = sdk::client::GetCurrentUserInfo(*api, ctx);
  if (!user) return Error::Wrap("cli info: get current user info", user.error());
  info.Username = user->Payload.Username;
  info.IsSysAdmin = user->Payload.SysadminFlag;
  return info;
}

}  // namespace skelda::cmd::system
