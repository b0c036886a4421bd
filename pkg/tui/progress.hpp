// A single progress line on standard error for long work: "<what>: <done> of <total> <unit>",
// redrawn in place and erased when the work ends. Drawn only when standard error is a terminal
// and the work has run for longer than the delay, so quick runs, pipes and files never see it
// (nor verbose runs, whose log lines share the stream).
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/iostreams.hpp"

namespace skelda::tui {

class ProgressLine {
 public:
  static constexpr std::chrono::milliseconds kDefaultDelay{500};

  // `what` names the work ("Listing projects"), `unit` what is counted ("pages", "projects");
  // the unit "%" shows a percentage: "<what>: <done>%".
  ProgressLine(IOStreams& io, std::string what, std::string unit, std::chrono::milliseconds delay = kDefaultDelay);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Done(); }

  // `done` of `total` finished; a total of 0 means not known. Safe from several threads.
  void Update(int64_t done, int64_t total);
  // One more finished (of the total last given).
  void Step();
  // Sets the total before any work is done.
  void SetTotal(int64_t total) {
    std::lock_guard lock(mu_);
    total_ = total;
  }
  // Erases the line if it was drawn; later updates draw nothing.
  void Done();

  // The text of the line for a count (without the escape sequences around it).
  static std::string Text(const std::string& what, const std::string& unit, int64_t done, int64_t total);

 private:
  void DrawLocked();

  IOStreams& io_;
  std::string what_, unit_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds delay_;
  std::mutex mu_;
  int64_t done_ = 0, total_ = 0;
  bool drawn_ = false;
  bool finished_ = false;
  bool enabled_;
};

}  // namespace skelda::tui
