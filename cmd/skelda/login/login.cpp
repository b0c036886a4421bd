// The `login` command.
#include "cmd/skelda/login/login.hpp"

#include <unistd.h>

#include <cstdlib>
#include <istream>
#include <memory>
#include <vector>

#include "cmd/skelda/login/docker_config.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/session/server_address.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "core/escape.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/user.hpp"
#include "store/encryption.hpp"

namespace skelda::cmd {

namespace {

// No real password comes near this; a longer one is refused before the HTTP layer sees it.
constexpr size_t kMaxPasswordBytes = 4096;


// Builds the lists used in messages: one part stays as it is, two give "a and b", three give "a, b
// and c", and none gives an empty string.
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
    out += parts[i];
  }
  return out;
}

// Without a terminal the form cannot ask: name what is missing and how to give it.
Status NeedValues(IOStreams& io, const cmd::login::LoginView& view) {
  std::vector<std::string> what, pass;
  if (view.server.empty()) {
    what.push_back("the server address");
    pass.push_back("the server address as an argument");
  }
  if (view.username.empty()) {
    what.push_back("the user name");
    pass.push_back("--username");
  }
  if (view.password.empty()) {
    what.push_back("the password");
    pass.push_back("--password-stdin");
  }
  return io.NeedTerminal(Joined(what), "pass " + Joined(pass));
}

// docker's credHelpers entry for the host of `address`, and a word on what it does.
Status AddToDocker(IOStreams& io, const Env& env, const std::string& address) {
  auto path = DockerConfigPath(env);
  if (!path) return Error::Wrap("failed to find the docker configuration", path.error());
  const std::string host = DockerHost(address);
  auto changed = AddDockerCredHelper(*path, host);
  if (!changed) return Error::Wrap("logged in, but failed to add the credential helper to " + *path, changed.error());
  if (io.err_terminal)
    *io.err << "docker, podman and other tools now use this login for " << host << " (credHelpers in " << *path
            << ")\n";
  // docker runs the helper from PATH.
  bool found = false;
  if (const char* dirs = env.Get("PATH"))
    for (std::string_view rest = dirs; !found;) {
      std::string dir(rest.substr(0, rest.find(':')));
      found = ::access(((dir.empty() ? "." : dir) + "/docker-credential-skelda").c_str(), X_OK) == 0;
      if (rest.find(':') == std::string_view::npos) break;
      rest.remove_prefix(rest.find(':') + 1);
    }
  if (!found)
    *io.err << "Warning: docker-credential-skelda is not on PATH; docker needs it: link it to skelda, e.g. ln -s "
               "\"$(command -v skelda)\" ~/.local/bin/docker-credential-skelda\n";
  io.err->flush();
  return Ok();
}

}  // namespace

Result<std::string> RunLogin(CommandEnv& ctx, const std::string& server, const std::string& username,
                             const std::string& password, const std::string& name, const LoginTrust& trust) {
  IOStreams& io = ctx.io;
  SKELDA_ASSIGN_OR_RETURN(auto checked, cmd::ServerAddress(server));
  const std::string address = std::move(checked);
  if (password.size() > kMaxPasswordBytes)
    return Error("password is too long: more than " + std::to_string(kMaxPasswordBytes) + " bytes");

  // The trust not given on the command line stays as the stored login of this name has it.
  auto existing = ctx.config.CredentialNamed(name);
  store::Credential credential{.name = name, .username = username, .server_address = address};
  if (existing) {
    credential.certificate_authority_data = existing->certificate_authority_data;
    credential.insecure_skip_tls_verify = existing->insecure_skip_tls_verify;
  }
  if (trust.ca_data) credential.certificate_authority_data = *trust.ca_data;
  if (trust.insecure) credential.insecure_skip_tls_verify = *trust.insecure;

  sdk::client::ClientConfig client_config;
  client_config.URL = address;
  client_config.Username = username;
  client_config.Password = password;
  client_config.TransportSettings = TransportFor(*ctx.env, false);
  client_config.TransportSettings->trust = TrustFor(*ctx.env, credential);
  WarnIfInsecure(credential);
  SKELDA_ASSIGN_OR_RETURN(auto client, sdk::client::NewClient(client_config));
  if (auto me = sdk::client::GetCurrentUserInfo(*client); !me)
    return Error::WrapText(cmd::ParseSkeldaErrorMsg(me.error()), me.error());

  if (auto generated = store::GenerateEncryptionKey(ctx.secrets); !generated)
    *io.out << "Encryption key already exists or could not be created: " << EscapeControl(generated.error().Text()) << "\n";
  auto key = store::GetEncryptionKey(ctx.secrets);
  if (!key) {
    *io.out << "Error getting encryption key: " << EscapeControl(key.error().Text()) << "\n";
    return Error::Wrap("failed to get encryption key", key.error());
  }
  auto encrypted = store::Encrypt(*key, password);
  if (!encrypted) {
    *io.out << "Error encrypting password: " << EscapeControl(encrypted.error().Text()) << "\n";
    return Error::Wrap("failed to encrypt password", encrypted.error());
  }
  SKELDA_ASSIGN_OR_RETURN(auto data, ctx.config.Data(), "failed to get current skelda data");

  credential.password = *encrypted;
  log::Debug("Checking if credentials already exist in the config file...");
  const bool same_trust = existing && existing->certificate_authority_data == credential.certificate_authority_data &&
                          existing->insecure_skip_tls_verify == credential.insecure_skip_tls_verify;
  if (!existing) {
    SKELDA_TRY(store::AddCredentialsToConfigFile(credential, data.config_path));
    log::Debug("Credentials successfully added to the config file.");
  } else if (existing->username != username || existing->server_address != address || !same_trust) {
    log::Warn(
        "Credentials already exist in the config file but more than one field was different. Updating the "
        "credentials.");
    SKELDA_TRY(store::UpdateCredentialsInConfigFile(credential, data.config_path));
  } else if (auto stored = store::Decrypt(*key, existing->password); stored && *stored == password) {
    log::Warn("Credentials already exist in the config file. They were not added again.");
    // Logging in again makes the login current: only the current name is written, and only when
    // another login was current.
    if (auto now = ctx.config.Current(); !now || now->current_credential_name != name)
      SKELDA_TRY(ctx.config.UpdateWith([&](store::SkeldaConfig& fresh) -> Status {
        fresh.current_credential_name = name;
        return Ok();
      }));
  } else {
    log::Warn("Credentials already exist in the config file but the password is different. Updating the password.");
    SKELDA_TRY(store::UpdateCredentialsInConfigFile(credential, data.config_path));
  }
  *io.out << "Login successful for " << username << " at " << address << "\n" << std::flush;
  return address;
}

Result<std::string> CreateLoginView(CommandEnv& ctx, cmd::login::LoginView& view, const LoginTrust& trust) {
  SKELDA_TRY(cmd::login::CreateView(ctx.io, view));
  return RunLogin(ctx, view.server, view.username, view.password, view.name, trust);
}

Result<std::string> ProcessLogin(CommandEnv& ctx, const store::SkeldaConfig&, cmd::login::LoginView view,
                                 const LoginTrust& trust) {
  const std::string name = view.username + "@" + store::SanitizeServerAddress(view.server);
  if (!view.server.empty() && !view.username.empty() && !view.password.empty())
    return RunLogin(ctx, view.server, view.username, view.password, name, trust);
  SKELDA_TRY(NeedValues(ctx.io, view));
  view.name.clear();
  return CreateLoginView(ctx, view, trust);
}

Status RunLoginCommand(CommandEnv& ctx, LoginOptions options) {
  if (options.password_given)
    *ctx.io.err << "Warning: a password given with --password can be seen in the shell history and the "
                   "process list; use --password-stdin instead.\n"
                << std::flush;
  if (options.passwordStdin) {
    SKELDA_ASSIGN_OR_RETURN(options.password, ctx.prompter->Password());
  }
  SKELDA_ASSIGN_OR_RETURN(auto config, ctx.config.Current(), "failed to get current skelda config");
  LoginTrust trust;
  if (!options.ca_file.empty()) {
    SKELDA_ASSIGN_OR_RETURN(trust.ca_data, ReadCaFile(options.ca_file), "login failed");
  }
  if (options.insecure_given) trust.insecure = options.insecure;
  cmd::login::LoginView view;
  view.server = options.serverAddress;
  view.username = options.username;
  view.password = options.password;
  // --docker names the host of the address just logged in to.
  SKELDA_ASSIGN_OR_RETURN(const std::string address, ProcessLogin(ctx, config, std::move(view), trust),
                          "login failed");
  if (options.docker) return AddToDocker(ctx.io, *ctx.env, address);
  return Ok();
}

std::unique_ptr<cli::Command> LoginCommand() {
  // The flag variables live as long as the command.
  auto opts = std::make_shared<LoginOptions>();
  LoginOptions& options = *opts;
  auto cmd = cli::NewCommand("login [server]");
  cmd->Short("Log in to Skelda registry")
      .Long("Authenticate with Skelda Registry.")
      .Args(cli::ArgRule::MaximumN(1))
      .StringFlag(&options.username, "username", 'u', "", "Username")
      .StringFlag(&options.password, "password", 'p', "", "Password")
      .BoolFlag(&options.passwordStdin, "password-stdin", 0, false, "Take the password from stdin")
      .StringFlag(&options.ca_file, "ca-file", 0, "",
                  "trust the CA certificates of this PEM file for this login (kept in the config file, so the file "
                  "may go)")
      .BoolFlag(&options.insecure, "insecure-skip-tls-verify", 0, false,
                "do not check the server's certificate for this login (kept; every command warns); "
                "=false checks it again")
      .BoolFlag(&options.docker, "docker", 0, false,
                "also let docker, podman and other tools use this login (credHelpers in ~/.docker/config.json)")
      .Run([opts](cli::Invocation& inv) -> Status {
        LoginOptions o = *opts;
        if (!inv.args.empty()) o.serverAddress = inv.args[0];
        o.password_given = inv.Changed("password");
        o.insecure_given = inv.Changed("insecure-skip-tls-verify");
        CommandEnv ctx = InvocationEnv(inv);
        return RunLoginCommand(ctx, std::move(o));
      });
  return cmd;
}

}  // namespace skelda::cmd
