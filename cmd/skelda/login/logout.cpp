// The `logout` command: removes one stored credential from the configuration.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/login/login.hpp"
#include "cmd/skelda/session/completion_cache.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::cmd {

namespace {

struct LogoutOptions {
  std::vector<std::string> args;  // the credential's name, if given
};

}  // namespace

Status RunLogout(CommandEnv& ctx, const std::string& name) {
  std::string removed;
  std::string server;
  // On the file's latest record, so a credential another process added meanwhile stays.
  SKELDA_TRY(ctx.config.UpdateWith([&](store::SkeldaConfig& config) -> Status {
    const std::string& target = name.empty() ? config.current_credential_name : name;
    if (target.empty()) return Error("not logged in: current-credential-name is not set in config file");
    for (auto it = config.credentials.begin(); it != config.credentials.end(); ++it) {
      if (it->name != target) continue;
      removed = target;
      server = it->server_address;
      config.credentials.erase(it);
      if (config.current_credential_name == removed) config.current_credential_name.clear();
      return Ok();
    }
    return Error("context \"" + target + "\" not found", ErrorKind::kNotFound);
  }));
  // The server's kept TLS sessions go with the login.
  if (auto dir = TlsSessionCacheDir(*ctx.env)) sdk::client::ForgetTlsSessions(*dir, server);
  Report(ctx.io, "Logged out of {}", removed);
  return Ok();
}

std::unique_ptr<cli::Command> LogoutCommand() {
  auto opts = std::make_shared<LogoutOptions>();
  auto cmd = cli::NewCommand("logout [name]");
  cmd->Short("Log out of Skelda registry")
      .Long(
          "Remove a stored credential from the config file: the one named, or the current one. When it was the "
          "current credential, no credential is current afterwards.")
      .Example("  skelda logout\n  skelda logout admin@https-skelda-example-com")
      .Args(cli::ArgRule::MaximumN(1))
      .Run(RunWith(opts, +[](CommandEnv& ctx, const LogoutOptions& o) {
        return RunLogout(ctx, o.args.empty() ? std::string() : o.args[0]);
      }));
  cmd->ArgCompletions(lookup::Contexts());
  return cmd;
}

}  // namespace skelda::cmd
