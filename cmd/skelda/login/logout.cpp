// The `logout` command: removes one stored credential from the configuration.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/login/login.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/session/completion_cache.hpp"
#include "core/escape.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::cmd {

namespace {

// Removes one stored credential inside a single configuration update and reports its name once
// that update succeeds. The command passes its optional argument to RunLogout as a string, where
// an empty string stands for the current credential. The callback picks the target, erases the
// first entry with that name and clears the current name if it pointed there. An error from the
// callback ends the command before anything is printed.
struct LogoutOptions {
  std::vector<std::string> args;  // the credential's name, if given
};

}  // namespace

Status RunLogout(CommandEnv& ctx, const std::string& name) {
  // The login to remove: the one named, by the argument, --context or SKELDA_CONTEXT, else the
  // current one. Two names that differ are refused: never remove a login that was not meant.
  const std::string named = NamedContext(*ctx.env, ctx.context);
  if (!name.empty() && !named.empty() && name != named)
    return Error("logout names " + EscapeControl(name) + " but " +
                 (ctx.context.empty() ? std::string("SKELDA_CONTEXT") : std::string("--context")) + " names " +
                 EscapeControl(named) + ": give one of them");
  const std::string wanted = name.empty() ? named : name;
  if (wanted.empty() && (ctx.env->Get("SKELDA_SERVER") || ctx.env->Get("SKELDA_USERNAME")))
    return Error(
        "the login in use comes from SKELDA_SERVER and SKELDA_USERNAME and is not stored: name the stored login to "
        "remove (skelda logout <name>)");
  std::string removed;
  std::string server;
  bool was_current = false;
  // On the file's latest record, so a credential another process added meanwhile stays.
  SKELDA_TRY(ctx.config.UpdateWith([&](store::SkeldaConfig& config) -> Status {
    const std::string& target = wanted.empty() ? config.current_credential_name : wanted;
    if (target.empty()) return Error("not logged in: current-credential-name is not set in config file");
    for (auto it = config.credentials.begin(); it != config.credentials.end(); ++it) {
      if (it->name != target) continue;
      removed = target;
      server = it->server_address;
      config.credentials.erase(it);
      was_current = config.current_credential_name == removed;
      if (was_current) config.current_credential_name.clear();
      return Ok();
    }
    return Error("context \"" + EscapeControl(target) + "\" not found", ErrorKind::kNotFound);
  }));
  // The server's kept TLS sessions go with the login.
  if (auto dir = TlsSessionCacheDir(*ctx.env)) sdk::client::ForgetTlsSessions(*dir, server);
  // The next command would fail for want of a login: say so now, and how to choose one.
  if (was_current)
    Report(ctx.io, "Logged out of {}; no login is current now: choose one with `skelda context switch`", removed);
  else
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
