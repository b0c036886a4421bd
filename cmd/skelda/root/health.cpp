// The `health` command.
#include "cmd/skelda/root/health.hpp"

#include <string>

#include "api/system.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/health/health.hpp"

namespace skelda::root {

// Pings the server, fetches its health and prints it, either in the configured output format or as
// the built-in view. The ping comes first so that its failure ends the command before health is
// requested.
Status RunHealth(IOStreams& io) {
  SKELDA_TRY(api::Ping());
  auto health = api::GetHealth();
  if (!health) return health.error();
  // An empty format selects the view; the formatter gets the whole response, the view only the
  // payload.
  if (const std::string format = utils::OutputFormat(); !format.empty())
    return utils::PrintFormat(*health, format, io);
  views::health::PrintHealthStatus(io, health->Payload);
  return Ok();
}

std::unique_ptr<cli::Command> HealthCmd() {
  auto cmd = cli::NewCommand("health");
  cmd->Short("Get the health status of Skelda components")
      .Example("  # Get the health status of Skelda components")
      .Run([](cli::Invocation& inv) { return RunHealth(inv.io); });
  return cmd;
}

}  // namespace skelda::root
