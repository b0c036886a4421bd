// The set-up before a fan-out, done once on the calling thread.
#include "cmd/skelda/run/side_by_side.hpp"

#include "core/fanout.hpp"

namespace skelda::cmd {

std::vector<Status> RunSideBySide(const CommandEnv& ctx, size_t n, const std::function<Status(size_t)>& task) {
  if (n > 0)
    if (auto api = ctx.Api(); api && api->get().Scheme() == "https") (void)api->get().GetTransport().PrepareTls();
  return core::RunSideBySide(n, task);
}

}  // namespace skelda::cmd
