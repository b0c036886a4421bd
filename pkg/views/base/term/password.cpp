// Password reading with echo off.
#include "views/base/term/password.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "views/base/term/terminal.hpp"

namespace skelda::views::base::term {

// Refuses input that is not a terminal before opening a session, then reads one line with echo
// off. A failed open is returned as its own error.
Result<std::string> ReadPassword(IOStreams& io) {
  if (io.in_fd < 0 || isatty(io.in_fd) != 1) return Error(std::strerror(ENOTTY));
  SessionOptions options;
  options.echo_off_only = true;
  auto session = Session::Open(io, options);
  if (!session.ok()) return session.error();
  return (*session)->ReadLine();
}

}  // namespace skelda::views::base::term
