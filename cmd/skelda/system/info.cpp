// The `info` command.
#include "cmd/skelda/system/info.hpp"

#include <optional>
#include <string>

#include "cmd/skelda/system/system_calls.hpp"
#include "cmd/skelda/internal/version/version.hpp"
#include "core/fanout.hpp"
#include "cmd/skelda/system/info_view.hpp"

namespace skelda::cmd {

Status RunInfo(Context& ctx) {
  // Four independent GETs: side by side, each failure reported in this order as if one after another.
  std::optional<decltype(cmd::system::GetSystemInfo(ctx.client))> general;
  std::optional<decltype(cmd::system::GetStats(ctx.client))> stats;
  std::optional<decltype(cmd::system::GetSystemVolumes(ctx.client))> volumes;
  std::optional<decltype(cmd::system::GetCLIInfo(ctx.client))> cli_info;
  auto done = core::RunSideBySide(4, [&](size_t i) -> Status {
    switch (i) {
      case 0: general = cmd::system::GetSystemInfo(ctx.client); break;
      case 1: stats = cmd::system::GetStats(ctx.client); break;
      case 2: volumes = cmd::system::GetSystemVolumes(ctx.client); break;
      default: cli_info = cmd::system::GetCLIInfo(ctx.client); break;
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
        Context ctx = InvocationContext(inv);
        return RunInfo(ctx);
      });
  return cmd;
}

}  // namespace skelda::cmd
