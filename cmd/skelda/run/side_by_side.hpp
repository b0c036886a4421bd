// Tasks of one command run side by side (several deletions): the one-time set-up they share is
// done first, then every task starts at once, bounded by the one pool.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "cmd/skelda/run/context.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

// Builds the context's client and, for an https server, sets TLS up; then runs task(0) ...
// task(n-1) side by side (at most core::kFanOutLimit at once) and returns their statuses in
// task order. A set-up failure is left to the tasks, which meet it again and report it.
std::vector<Status> RunSideBySide(const CommandEnv& ctx, size_t n, const std::function<Status(size_t)>& task);

}  // namespace skelda::cmd
