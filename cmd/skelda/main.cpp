// Entry point: the logger's defaults, the pieces every command's context shares (configuration
// store, secret store, client, prompter), then the command tree and its exit status.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "cmd/skelda/root.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/logger.hpp"
#include "cmd/skelda/run/prompter.hpp"
#include "core/iostreams.hpp"
#include "core/log.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

int main(int argc, char** argv) {
  namespace cmd = skelda::cmd;
  namespace store = skelda::store;
  cmd::InitLogger();
  // Shell completion runs the binary on every Tab press: it reads the command tree and, for names
  // on the server, the stored login and the cache; it never logs.
  const bool completing = argc > 1 && std::strcmp(argv[1], "__complete") == 0;
  if (completing) skelda::log::Configure(false);
  if (!completing) store::GetKeyringProvider();
  skelda::IOStreams& io = skelda::IOStreams::System();
  // Nothing here reads a file: the configuration is read by the pre-run step, the secret store
  // is asked on the first secret and the client is built on the first request.
  cmd::InstallPieces({.config = &store::ProcessConfig(),
                      .secrets = &cmd::ProcessSecrets(),
                      .client = &cmd::ProcessClient(),
                      .prompter = std::make_shared<cmd::TerminalPrompter>(io)});
  auto root = cmd::RootCmd();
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
