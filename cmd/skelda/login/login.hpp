// The `login` command: verifies a user name and password against a server and stores them,
// encrypted, as the current credential.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/command.hpp"
#include "cmd/skelda/login/login_view.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "store/config.hpp"

namespace skelda::cmd {

// How a login's server certificate is checked, as given to `login`: what is not given is kept
// from the stored login of the same name (none: the system's trust store, checked).
struct LoginTrust {
  std::optional<std::string> ca_data;  // --ca-file: the PEM text of the file
  std::optional<bool> insecure;        // --insecure-skip-tls-verify
};

struct LoginOptions {
  std::string username;
  std::string password;
  bool passwordStdin = false;
  std::string serverAddress;
  bool password_given = false;  // -p/--password was on the command line
  bool docker = false;          // --docker: docker's credential helper for the server
  std::string ca_file;          // --ca-file
  bool insecure = false;        // --insecure-skip-tls-verify
  bool insecure_given = false;  // --insecure-skip-tls-verify was on the command line
};

std::unique_ptr<cli::Command> LoginCommand();
std::unique_ptr<cli::Command> LogoutCommand();

// `logout [name]`: removes the stored credential `name` (empty: the current one) and clears
// current-credential-name when it named that one. An unknown name, or no current one, is an
// error and leaves the file as it was.
Status RunLogout(CommandEnv& ctx, const std::string& name);

// The command body: server from the argument, the password from the context's prompter when
// --password-stdin asks for it (echo off on a terminal, else the first line of standard input),
// then ProcessLogin; its failures are returned as "login failed: ...".
Status RunLoginCommand(CommandEnv& ctx, LoginOptions options);

// The direct path when server, user name and password are all given; the form otherwise. Returns
// the address logged in to.
Result<std::string> ProcessLogin(CommandEnv& ctx, const store::SkeldaConfig& config, cmd::login::LoginView view,
                                 const LoginTrust& trust = {});

// Runs the form over `view`, then RunLogin with its values; returns the address logged in to.
Result<std::string> CreateLoginView(CommandEnv& ctx, cmd::login::LoginView& view, const LoginTrust& trust = {});

// Verifies the credentials with the server (under `trust`, completed from the stored login of
// that name) and stores them under `name` in the context's configuration store, the password
// encrypted with the key in its secret store, with the trust; the login becomes the current one.
// When nothing of the stored login changed, only the current name is written (nothing when it
// already was the current one). Returns the address logged in to (the server address as checked).
Result<std::string> RunLogin(CommandEnv& ctx, const std::string& server, const std::string& username,
                             const std::string& password, const std::string& name, const LoginTrust& trust = {});

}  // namespace skelda::cmd
