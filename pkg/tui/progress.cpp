// The progress line: "\r" and "erase to the end of the line" before each drawing, and once at
// the end, so the cursor is back at the start of an empty line for whatever follows.
#include "tui/progress.hpp"

#include "core/log.hpp"

namespace skelda::tui {

namespace {
constexpr const char* kEraseLine = "\r\x1b[K";
}

ProgressLine::ProgressLine(IOStreams& io, std::string what, std::string unit, std::chrono::milliseconds delay)
    : io_(io),
      what_(std::move(what)),
      unit_(std::move(unit)),
      start_(std::chrono::steady_clock::now()),
      delay_(delay),
      // Log lines (-v) would break into the line: then there is none.
      enabled_(io.err_terminal && !log::Enabled(log::Level::kDebug)) {}

std::string ProgressLine::Text(const std::string& what, const std::string& unit, int64_t done, int64_t total) {
  std::string s = what + ": " + std::to_string(done);
  if (unit == "%") return s + "%";
  if (total > 0) s += " of " + std::to_string(total);
  return s + " " + unit;
}

void ProgressLine::Update(int64_t done, int64_t total) {
  if (!enabled_) return;
  std::lock_guard lock(mu_);
  done_ = done;
  total_ = total;
  DrawLocked();
}

void ProgressLine::Step() {
  if (!enabled_) return;
  std::lock_guard lock(mu_);
  ++done_;
  DrawLocked();
}

void ProgressLine::DrawLocked() {
  if (finished_ || std::chrono::steady_clock::now() - start_ < delay_) return;
  *io_.err << kEraseLine << Text(what_, unit_, done_, total_);
  io_.err->flush();
  drawn_ = true;
}

void ProgressLine::Done() {
  std::lock_guard lock(mu_);
  if (finished_) return;
  finished_ = true;
  if (!drawn_) return;
  *io_.err << kEraseLine;
  io_.err->flush();
}

}  // namespace skelda::tui
