// The `health` command.
#include "cmd/skelda/system/health.hpp"

#include "cmd/skelda/system/health_view.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/health.hpp"
#include "sdk/v2.0/ping.hpp"

namespace skelda::cmd {

Status RunHealth(CommandEnv& ctx) {
  auto api = ctx.Api();
  if (!api) {
    log::Error("failed to get client: {}", api.error().Text());
    return api.error();
  }
  if (auto pong = sdk::client::GetPing(*api); !pong) {
    log::Error("failed to ping the server: {}", pong.error().Text());
    return pong.error();
  }
  auto health = sdk::client::GetHealth(*api);
  if (!health) return Error::Wrap("error getting health status", health.error());
  return PrintResult(ctx, *health, [&] { return cmd::system::PrintHealthStatus(ctx.io, health->Payload); });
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
