// The `info` command.
#include "cmd/skelda/root/info.hpp"

#include <string>

#include "api/system.hpp"
#include "cmd/skelda/internal/version/version.hpp"
#include "views/info/list/list.hpp"

namespace skelda::root {

namespace list = views::info::list;

// Gathers system information, statistics, volumes and CLI details in four successive calls, merges
// them into one view model and prints it. A failure in one call ends the command, so a partial
// report is never shown. The formatted output and the drawn view both come from the same merged
// value.
Status RunInfo(Context& ctx) {
  auto general = api::GetSystemInfo(ctx.client);
  if (!general) return general.error();
  auto stats = api::GetStats(ctx.client);
  if (!stats) return stats.error();
  auto volumes = api::GetSystemVolumes(ctx.client);
  if (!volumes) return volumes.error();
  auto cli_info = api::GetCLIInfo(ctx.client);
  if (!cli_info) {
    return Error::Wrap("Failed to get CLI info", cli_info.error());
  }

  // The user and registry fields come from the API call, while the version and OS text come from
  // this binary's build values. Designated initializers must follow the order in which the struct
  // declares its members.
  list::CLIInfoView cli{.Username = cli_info->Username,
                        .RegistryAddress = cli_info->RegistryAddress,
                        .IsSysAdmin = cli_info->IsSysAdmin,
                        .PreviouslyLoggedIn = cli_info->PreviouslyLoggedIn,
                        .CLIVersion = std::string(version::Version()),
                        .OSInfo = std::string(version::System())};
  // cli is moved from here and must not be read afterwards.
  auto info = list::CreateSystemInfo(general->Payload, stats->Payload, volumes->Payload, std::move(cli));

  return PrintResult(ctx, info, [&] { return list::ListInfo(ctx.io, info); });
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
        // RunInfo takes a non-const reference, so the context needs a named variable; a temporary
        // would not bind.
        Context ctx = InvocationContext(inv);
        return RunInfo(ctx);
      });
  return cmd;
}

}  // namespace skelda::root
