// A terminal session: raw mode, optional alternate screen, window size and key input, with the
// terminal restored on every exit path (destructor, exit(), SIGINT/SIGTERM/SIGHUP/SIGQUIT,
// suspend with SIGTSTP and resume with SIGCONT).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/keys.hpp"

namespace skelda::tui::term {

struct Size {
  int width = 80;
  int height = 24;
};

// The window size of the terminal on `fd` (TIOCGWINSZ); 80x24 when it cannot be read.
Size WindowSize(int fd);

struct SessionOptions {
  bool alt_screen = false;  // draw on the alternate screen, leaving the normal one untouched
  bool hide_cursor = true;
  // Only echo off, lines and signals as usual: for reading a password.
  bool echo_off_only = false;
};

class Session {
 public:
  // Puts the terminal of `io` into raw mode. Fails when `io` has no terminal file descriptors or
  // another session is open.
  static Result<std::unique_ptr<Session>> Open(IOStreams& io, SessionOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  struct Event {
    enum class Kind { kKeys, kResize, kRedraw };
    Kind kind = Kind::kKeys;
    std::vector<Key> keys;
  };
  // Waits for the next keys or window event. Fails when input ends or cannot be read.
  Result<Event> Next();

  // One line in line mode (echo_off_only), without its line end. Fails on end of input.
  Result<std::string> ReadLine();

  void Write(std::string_view text);
  Size WindowSize() const;

 private:
  explicit Session(IOStreams& io) : io_(io) {}
  IOStreams& io_;
  std::string pending_;  // bytes of an incomplete key sequence
};

}  // namespace skelda::tui::term
