// The shared pieces every invocation's context gets, as main installs them.
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd {

namespace {
SharedPieces& Installed() {
  static SharedPieces pieces;
  return pieces;
}
}  // namespace

void InstallPieces(SharedPieces pieces) { Installed() = std::move(pieces); }

const SharedPieces& Pieces() {
  SharedPieces& p = Installed();
  if (!p.config) p.config = &store::ProcessConfig();
  if (!p.secrets) p.secrets = &ProcessSecrets();
  if (!p.client) p.client = &ProcessClient();
  return p;
}

}  // namespace skelda::cmd
