// The `health` command.
#include "cmd/skelda/system/health.hpp"

#include "cmd/skelda/system/system_calls.hpp"
#include "cmd/skelda/system/health_view.hpp"

namespace skelda::cmd {

Status RunHealth(Context& ctx) {
  SKELDA_TRY(cmd::system::Ping(ctx.client));
  auto health = cmd::system::GetHealth(ctx.client);
  if (!health) return health.error();
  return PrintResult(ctx, *health, [&] { return cmd::system::PrintHealthStatus(ctx.io, health->Payload); });
}

std::unique_ptr<cli::Command> HealthCmd() {
  auto cmd = cli::NewCommand("health");
  cmd->Short("Get the health status of Skelda components")
      .Example("  # Get the health status of Skelda components")
      .Run([](cli::Invocation& inv) {
        Context ctx = InvocationContext(inv);
        return RunHealth(ctx);
      });
  return cmd;
}

}  // namespace skelda::cmd
