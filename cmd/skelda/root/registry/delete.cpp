// `registry delete`: one deletion task per named registry; failures come back through a queue.
#include "cmd/skelda/root/registry/registry.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "core/log.hpp"
#include "prompt/registry.hpp"

namespace skelda::root::registry {

namespace {

// A queue of errors sized to the number of tasks, so a task never waits to put its failure.
class ErrorQueue {
 public:
  void Put(Error error) {
    std::lock_guard lock(mu_);
    errors_.push_back(std::move(error));
    cv_.notify_one();
  }
  void Close() {
    std::lock_guard lock(mu_);
    closed_ = true;
    cv_.notify_all();
  }
  // The next error, or nothing once the queue is closed and empty.
  std::optional<Error> Take() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !errors_.empty() || closed_; });
    if (errors_.empty()) return std::nullopt;
    Error e = std::move(errors_.front());
    errors_.pop_front();
    return e;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Error> errors_;
  bool closed_ = false;
};

Error DeleteFailure(const Error& cause) { return Error::Wrap("failed to delete registry", cause); }

}  // namespace

Status RunDeleteRegistry(const DeleteOptions& opts, IOStreams& io) {
  if (opts.names.empty()) {
    auto id = prompt::GetRegistryNameFromUser(io);
    if (!id) return id.error();
    if (auto deleted = api::DeleteRegistry(*id); !deleted) return DeleteFailure(deleted.error());
    return Ok();
  }

  // Every name is resolved before the first deletion, so an unknown name deletes nothing.
  std::vector<int64_t> ids;
  ids.reserve(opts.names.size());
  for (const auto& name : opts.names) {
    auto id = ResolveRegistryId(name, "failed to get registry id");
    if (!id) return id.error();
    ids.push_back(*id);
  }

  ErrorQueue queue;
  std::vector<std::thread> tasks;
  tasks.reserve(ids.size());
  for (int64_t id : ids)
    tasks.emplace_back([&queue, id] {
      if (auto deleted = api::DeleteRegistry(id); !deleted) queue.Put(deleted.error());
    });
  std::thread waiter([&] {
    for (auto& t : tasks) t.join();
    queue.Close();
  });

  std::optional<Error> first;
  while (auto error = queue.Take()) {
    if (!first) first = std::move(*error);
    else log::Error("Error: {}", error->Text());
  }
  waiter.join();
  if (first) return DeleteFailure(*first);
  return Ok();
}

std::unique_ptr<cli::Command> DeleteRegistryCommand() {
  auto cmd = cli::NewCommand("delete");
  cmd->Short("delete registry by name or id").Example("skelda registry delete [registryname]").Args(cli::ArgRule::MinimumN(0));
  cmd->Run([](cli::Invocation& inv) { return RunDeleteRegistry({.names = inv.args}, inv.io); });
  return cmd;
}

}  // namespace skelda::root::registry
