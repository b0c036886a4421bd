// The `health` command.
#include "cmd/skelda/system/health.hpp"

#include "cmd/skelda/system/health_view.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/health.hpp"
#include "sdk/v2.0/ping.hpp"

namespace skelda::cmd {

Status RunHealth(CommandEnv& ctx) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), LoggedAs{"failed to get client"});
  SKELDA_RETURN_IF_ERROR(sdk::client::GetPing(api), LoggedAs{"failed to ping the server"});
  SKELDA_ASSIGN_OR_RETURN(auto health, sdk::client::GetHealth(api), "error getting health status");
  return PrintResult(ctx, health, [&] { return cmd::system::PrintHealthStatus(ctx.io, health.Payload); });
}

std::unique_ptr<cli::Command> HealthCmd() {
  auto cmd = cli::NewCommand("health");
  cmd->Short("Get the health status of Skelda components")
      .Example("  # Get the health status of Skelda components")
      .Run([](cli::Invocation& inv) {
        CommandEnv ctx = InvocationEnv(inv);
        return RunHealth(ctx);
      });
  return cmd;
}

}  // namespace skelda::cmd
