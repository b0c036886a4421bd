// Running independent tasks side by side, bounded, with every task's outcome kept.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/result.hpp"

namespace skelda::core {

// At most this many tasks run at once (threads and connections).
inline constexpr size_t kFanOutLimit = 32;

// Runs task(0) ... task(n-1) on at most `limit` worker threads and returns each task's status in
// task order. The first task runs alone on the calling thread (one-time set-up happens there),
// then the rest side by side. A task that throws fails with the exception's text. A worker that
// cannot be started leaves its share to those that did; when none can, the tasks run one after
// another on the calling thread. Nothing is lost: every task runs exactly once and reports.
std::vector<Status> RunBounded(size_t n, const std::function<Status(size_t)>& task, size_t limit = kFanOutLimit);

// The same for tasks that share no set-up of their own (requests on a client that is already
// built, or builds itself once): up to `limit` of them start at once, the first among the others.
std::vector<Status> RunSideBySide(size_t n, const std::function<Status(size_t)>& task, size_t limit = kFanOutLimit);

}  // namespace skelda::core
