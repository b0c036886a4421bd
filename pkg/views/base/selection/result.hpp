// The two ways a select view hands back what the user chose: over a zero-capacity channel from
// the picker's task, or as a returned value with an error.
#pragma once

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "views/base/selection/selection.hpp"

namespace skelda::views::base::selection {

// An unbuffered channel: Send blocks until a receiver has taken the value. Close wakes a waiting
// receiver with no value.
template <typename T>
class Channel {
 public:
  void Send(T value) {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !slot_.has_value() || closed_; });
    if (closed_) return;
    slot_.emplace(std::move(value));
    cv_.notify_all();
    cv_.wait(lock, [&] { return taken_ || closed_; });
    taken_ = false;
  }
  std::optional<T> Receive() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return slot_.has_value() || closed_; });
    if (!slot_.has_value()) return std::nullopt;
    std::optional<T> v = std::move(slot_);
    slot_.reset();
    taken_ = true;
    cv_.notify_all();
    return v;
  }
  void Close() {
    std::lock_guard lock(mu_);
    closed_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::optional<T> slot_;
  bool taken_ = false;
  bool closed_ = false;
};

// Runs `task(channel)` on one extra thread and waits for the one value it sends. Nothing when the
// task ends without sending.
template <typename T, typename Task>
std::optional<T> AwaitTask(Task task) {
  Channel<T> ch;
  std::thread worker([&] {
    task(ch);
    ch.Close();
  });
  std::optional<T> v = ch.Receive();
  worker.join();
  return v;
}

// Runs the view for a list of labels. On failure prints "Error running program: <error>" on
// standard output and ends the process with status 1; otherwise returns the choice (empty when
// the user left without one).
std::string RunOrExit(IOStreams& io, const std::vector<std::string>& labels, const std::string& construct);

// The channel result: sends the chosen label, or the empty text when none was chosen.
template <typename T>
void RunChannelResult(IOStreams& io, const std::vector<std::string>& labels,
                      const std::string& construct, Channel<T>& ch) {
  ch.Send(T(RunOrExit(io, labels, construct)));
}

// The channel result with remembered values: sends the value of the chosen label (of the last
// record with that label), or V{} (the empty text, 0) when none was chosen.
template <typename V, typename T>
void RunChannelResult(IOStreams& io, const std::vector<std::pair<std::string, V>>& records,
                      const std::string& construct, Channel<T>& ch) {
  std::vector<std::string> labels;
  std::map<std::string, V> values;
  for (const auto& [label, value] : records) {
    labels.push_back(label);
    values[label] = value;
  }
  const std::string choice = RunOrExit(io, labels, construct);
  auto it = values.find(choice);
  ch.Send(T(it == values.end() ? V{} : it->second));
}

// The returned result: the chosen label; "error running selection program: %w" when the view
// cannot run, ErrUserAborted when the user quit, `empty_message` when nothing was chosen.
Result<std::string> RunReturnedResult(IOStreams& io, const std::vector<std::string>& labels,
                                      const std::string& construct, const std::string& empty_message);

// The returned result with remembered values.
template <typename V>
Result<V> RunReturnedResult(IOStreams& io, const std::vector<std::pair<std::string, V>>& records,
                            const std::string& construct, const std::string& empty_message) {
  std::vector<std::string> labels;
  std::map<std::string, V> values;
  for (const auto& [label, value] : records) {
    labels.push_back(label);
    values[label] = value;
  }
  auto choice = RunReturnedResult(io, labels, construct, empty_message);
  if (!choice.ok()) return choice.error();
  return values[*choice];
}

// What a final model means for the returned result (apart so tests can check it).
Result<std::string> ReturnedChoice(const Result<Model>& final_model, const std::string& empty_message);

}  // namespace skelda::views::base::selection
