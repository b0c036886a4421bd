// Password reading with echo off.
#include "tui/password.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tui/terminal.hpp"

namespace skelda::tui::term {

// Refuses input that is not a terminal with the ENOTTY text before any session is opened, then
// reads one line through a session limited to echo-off.
Result<std::string> ReadPassword(IOStreams& io) {
  if (io.in_fd < 0 || isatty(io.in_fd) != 1) return Error(std::strerror(ENOTTY));
  SessionOptions options;
  options.echo_off_only = true;
  auto session = Session::Open(io, options);
  if (!session.ok()) return session.error();
  return (*session)->ReadLine();
}

}  // namespace skelda::tui::term
