// Entry point: the logger's defaults, the secret store, then the command tree and its exit status.
#include <cstring>

#include "cmd/skelda/run/logger.hpp"
#include "cmd/skelda/root.hpp"
#include "core/iostreams.hpp"
#include "core/log.hpp"
#include "store/keyring.hpp"

int main(int argc, char** argv) {
  skelda::cmd::InitLogger();
  // Shell completion runs the binary on every Tab press: it reads the command tree and, for names
  // on the server, the stored login and the cache; it never logs.
  const bool completing = argc > 1 && std::strcmp(argv[1], "__complete") == 0;
  if (completing) skelda::log::Configure(false);
  if (!completing) skelda::store::GetKeyringProvider();
  auto root = skelda::cmd::RootCmd();
  return skelda::cli::Execute(*root, argc, argv, skelda::IOStreams::System());
}
