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
// task order. Up to `limit` tasks start at once; one-time set-up they would share (loading a
// library, building a client) is the caller's to do before. A task that throws fails with the
// exception's text. A worker that cannot be started leaves its share to those that did; when
// none can, the tasks run one after another on the calling thread. Nothing is lost: every task
// runs exactly once and reports.
std::vector<Status> RunSideBySide(size_t n, const std::function<Status(size_t)>& task, size_t limit = kFanOutLimit);

}  // namespace skelda::core
