// Entry point: the logger's defaults, the one factory every command's context is built from
// (environment, configuration store, secret store, client source, prompter), then the command
// tree and its exit status.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "cmd/skelda/docker/helper.hpp"
#include "cmd/skelda/root.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/logger.hpp"
#include "cmd/skelda/run/prompter.hpp"
#include "core/env.hpp"
#include "core/iostreams.hpp"
#include "core/log.hpp"
#include "store/chosen_keyring.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"
#include "tui/ansi.hpp"

namespace {

// The stored logins that have a password, for the warning when a new encryption key is made.
std::string LoginsWithPasswords(const skelda::store::ConfigStore& config) {
  auto current = config.Current();
  if (!current) return {};
  std::string names;
  for (const auto& c : current->credentials)
    if (!c.password.empty()) names += (names.empty() ? "" : ", ") + c.name;
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  namespace cmd = skelda::cmd;
  namespace store = skelda::store;
  cmd::InitLogger();
  // Shell completion runs the binary on every Tab press: it reads the command tree and, for names
  // on the server, the stored login and the cache; it never logs.
  if (argc > 1 && std::strcmp(argv[1], "__complete") == 0) skelda::log::Configure(false);
  const skelda::Env& env = skelda::SystemEnv();
  skelda::IOStreams& io = skelda::IOStreams::System();
  io.color = skelda::tui::term::ColorFromEnvironment(env);
  // Nothing here reads a file or probes a keyring: the configuration is read by the pre-run step,
  // the secret store is chosen on the first secret (after logging is set up, so its choice is
  // logged only under -v) and the client is built on the first request.
  store::ConfigStore config(env);
  store::ChosenKeyring secrets([&env] { return store::ChooseKeyringProvider(env); },
                               [&config] { return LoginsWithPasswords(config); });
  // Run as docker-credential-skelda (a link to this binary): the credential helper, not the CLI.
  if (argc > 0 && cmd::docker::IsHelperProgram(argv[0])) return cmd::docker::HelperMain(argc, argv, io, env, config, secrets);
  cmd::Factory factory(env, config, secrets, std::make_shared<cmd::TerminalPrompter>(io));
  factory.terminal = &skelda::ControllingTerminal();  // opened when a question is first asked
  auto root = cmd::RootCmd(factory);
  const int code = skelda::cli::Execute(*root, argc, argv, io);
#ifdef __SANITIZE_ADDRESS__
  return code;  // the leak check runs at exit
#else
  // Every file is written and closed by now: with the output flushed, the process ends without the
  // global destructors and library clean-ups, which would only free memory.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(code);
#endif
}
