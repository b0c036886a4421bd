// The `login` command: verifies a user name and password against a server and stores them,
// encrypted, as the current credential.
#pragma once

#include <memory>
#include <string>

#include "cli/command.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "store/config.hpp"
#include "cmd/skelda/login/login_view.hpp"

namespace skelda::cmd {

struct LoginOptions {
  std::string Username;
  std::string Password;
  bool passwordStdin = false;
  std::string serverAddress;
  bool password_given = false;  // -p/--password was on the command line
};

std::unique_ptr<cli::Command> LoginCommand();

// The command body: server from the argument, the password from standard input when asked,
// then ProcessLogin; its failures are returned as "login failed: ...".
Status RunLoginCommand(LoginOptions options, IOStreams& io);

// The direct path when server, user name and password are all given; the form otherwise.
Status ProcessLogin(IOStreams& io, const store::SkeldaConfig& config, cmd::login::LoginView view);

// Runs the form over `view`, then RunLogin with its values.
Status CreateLoginView(IOStreams& io, cmd::login::LoginView& view);

// Verifies the credentials with the server and stores them under `name`.
Status RunLogin(IOStreams& io, const std::string& server, const std::string& username,
                const std::string& password, const std::string& name);

// The password given with --password-stdin: read with echo off from a terminal (after a
// prompt), else the first line of the pipe or file with its line end removed.
Result<std::string> ReadPasswordFromStdin(IOStreams& io);

}  // namespace skelda::cmd
