// The `info` command.
#include "cmd/skelda/system/info.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "cmd/skelda/internal/version/version.hpp"
#include "cmd/skelda/system/info_view.hpp"
#include "core/fanout.hpp"
#include "sdk/v2.0/statistic.hpp"
#include "sdk/v2.0/systeminfo.hpp"
#include "sdk/v2.0/user.hpp"

namespace skelda::cmd {

namespace system::internal {
// Gathers server facts, statistics, volumes and the login data of the client into one record and
// prints it. RunInfo starts four tasks, three through Fetch and one through GetCLIInfo, which
// combines the stored credentials with the current user from the server. Each task fills its own
// optional, and these are read only after RunSideBySide has returned. One failure ends the
// command, so a partial record is never printed.
void CollectLogins(const std::vector<store::Credential>& credentials, const std::string& current, CLIInfo& info) {
  std::set<std::string> seen;
  for (const auto& c : credentials) {
    // There is no break on a match: with duplicate names the last address wins, and with no match
    // RegistryAddress keeps its earlier value.
    if (c.name == current) info.RegistryAddress = c.server_address;
    // insert reports true only for an address not met before. Credentials a and b on address one
    // and c on address two therefore give the names a and c.
    if (seen.insert(c.server_address).second) info.PreviouslyLoggedIn.push_back(c.name);
  }
}
}  // namespace system::internal

namespace {

// The user as the server sees it, the address of the login in use (the environment's, the one
// --context or SKELDA_CONTEXT names, or the current credential) and one credential name per
// distinct stored server address.
Result<system::CLIInfo> GetCLIInfo(CommandEnv& ctx) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), "cli info: failed to create Skelda client");

  static const MapEnv kNoVariables;
  auto login = ChooseLogin(ctx.env ? *ctx.env : kNoVariables, ctx.config, ctx.context);
  if (!login) return Error::Wrap("cli info", login.error());
  // The configuration store has already checked the shape of every entry while loading.
  auto config = ctx.config.Current();
  if (!config) return Error::Wrap("cli info", config.error());
  if (config->credentials_absent && login->source != LoginSource::kEnvironment)
    return Error("cli info: invalid type for credentials, expected a list of credentials");

  system::CLIInfo info;
  system::internal::CollectLogins(config->credentials, login->credential.name, info);
  info.RegistryAddress = login->address;

  SKELDA_ASSIGN_OR_RETURN(auto user, sdk::client::GetCurrentUserInfo(api), "cli info: get current user info");
  info.Username = user.Payload.Username;
  info.IsSysAdmin = user.Payload.SysadminFlag;
  return info;
}

// One GET on the context's client; a client that cannot be built is wrapped in `what`.
template <typename Get>
auto Fetch(CommandEnv& ctx, const char* what, Get get) -> decltype(get(std::declval<const ApiClient&>())) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), what);
  return get(api);
}

}  // namespace

Status RunInfo(CommandEnv& ctx) {
  // Four independent GETs: side by side, each failure reported in this order as if one after another.
  std::optional<Result<sdk::client::Response<sdk::models::GeneralInfo>>> general;
  std::optional<Result<sdk::client::Response<sdk::models::Statistic>>> stats;
  std::optional<Result<sdk::client::Response<sdk::models::SystemInfo>>> volumes;
  std::optional<Result<system::CLIInfo>> cli_info;
  auto done = core::RunSideBySide(4, [&](size_t i) -> Status {
    switch (i) {
      case 0:
        general = Fetch(ctx, "get system info", [](const ApiClient& api) { return sdk::client::GetSystemInfo(api); });
        break;
      case 1:
        stats = Fetch(ctx, "get stats", [](const ApiClient& api) { return sdk::client::GetStatistic(api); });
        break;
      case 2:
        volumes = Fetch(ctx, "get system volumes", [](const ApiClient& api) { return sdk::client::GetVolumes(api); });
        break;
      default: cli_info = GetCLIInfo(ctx); break;
    }
    return Ok();
  });
  if (!done[0]) return done[0];
  if (!*general) return general->error();
  if (!done[1]) return done[1];
  if (!*stats) return stats->error();
  if (!done[2]) return done[2];
  if (!*volumes) return volumes->error();
  if (!done[3]) return done[3];
  if (!*cli_info) {
    return Error::Wrap("Failed to get CLI info", cli_info->error());
  }
  const auto& login = **cli_info;

  system::CLIInfoView cli{.Username = login.Username,
                        .RegistryAddress = login.RegistryAddress,
                        .IsSysAdmin = login.IsSysAdmin,
                        .PreviouslyLoggedIn = login.PreviouslyLoggedIn,
                        .CLIVersion = std::string(version::Version()),
                        .OSInfo = std::string(version::System())};
  auto info = system::CreateSystemInfo((*general)->Payload, (*stats)->Payload, (*volumes)->Payload, std::move(cli));

  return PrintResult(ctx, info, [&] { return system::ListInfo(ctx.io, info); });
}

std::unique_ptr<cli::Command> InfoCmd() {
  auto cmd = cli::NewCommand("info");
  cmd->Short("Display detailed Skelda system, statistics, and CLI environment information")
      .Long("The 'info' command retrieves and displays general information about the Skelda instance, \n"
            "including system metadata, storage statistics, and CLI environment details such as user identity, \n"
            "registry address, and CLI version.\n\n"
            "The output can be formatted as table (default), JSON, or YAML using the '--output-format' flag.")
      .Example("  skelda info\n  skelda info --output-format json\n  skelda info -o yaml")
      .Run([](cli::Invocation& inv) {
        CommandEnv ctx = InvocationEnv(inv);
        return RunInfo(ctx);
      });
  return cmd;
}

}  // namespace skelda::cmd
