// The progress line: only on a terminal, only after the delay, erased at the end.
#include "tui/progress.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "core/log.hpp"

namespace skelda::tui {
namespace {

// Captures the progress line in a string stream and checks the bytes written, using a zero delay
// to draw at once and an hour to hold drawing back. Streams turns verbose logging off first,
// because ProgressLine reads the log level only in its constructor.
struct Streams {
  std::ostringstream err;
  IOStreams io;
  explicit Streams(bool terminal) {
    log::Configure(false);
    io.err = &err;
    io.err_terminal = terminal;
  }
};

TEST(ProgressLine, DrawsInPlaceAndErasesItselfOnATerminal) {
  Streams s(true);
  {
    ProgressLine p(s.io, "Deleting users", "users", std::chrono::milliseconds(0));
    p.SetTotal(3);
    p.Step();
    // The zero total replaces the 3 set earlier, so the text loses its "of 3".
    p.Update(2, 0);
  }
  EXPECT_EQ(s.err.str(), "\r\x1b[KDeleting users: 1 of 3 users\r\x1b[KDeleting users: 2 users\r\x1b[K");
}

TEST(ProgressLine, NothingOnAPipeOrBeforeTheDelayOrInVerboseRuns) {
  for (bool terminal : {false, true}) {
    Streams s(terminal);
    // Each round leaves one reason for silence: the pipe has no delay, the terminal has an hour.
    ProgressLine p(s.io, "Listing projects", "pages", terminal ? std::chrono::hours(1) : std::chrono::milliseconds(0));
    p.Update(1, 0);
    p.Done();
    EXPECT_EQ(s.err.str(), "") << terminal;
  }
  Streams s(true);
  // Must come after Streams, which resets logging, and before the ProgressLine is built.
  log::Configure(true);
  ProgressLine p(s.io, "Listing projects", "pages", std::chrono::milliseconds(0));
  p.Update(1, 0);
  p.Done();
  log::Init();
  log::Configure(false);
  EXPECT_EQ(s.err.str(), "");
}

TEST(ProgressLine, StepsFromManyThreadsAreAllCounted) {
  Streams s(true);
  ProgressLine p(s.io, "Deleting projects", "projects", std::chrono::milliseconds(0));
  p.SetTotal(400);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) p.Step();
    });
  for (auto& t : threads) t.join();
  p.Done();
  const std::string out = s.err.str();
  // 8 threads of 50 steps make 400; counting and drawing share one lock, so the last drawing shows
  // the full count.
  EXPECT_NE(out.find("400 of 400 projects\r\x1b[K"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 4), "\r\x1b[K");
}

}  // namespace
}  // namespace skelda::tui
