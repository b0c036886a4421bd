// IOStreams: the standard streams of a command and whether each is a terminal.
// Views and prompts read and write only through it; tests pass string streams.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda {

struct IOStreams {
  std::istream* in = &std::cin;
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
  int in_fd = -1;   // file descriptors for raw mode and window size; -1 when not a real file
  int out_fd = -1;
  bool in_terminal = false;
  bool out_terminal = false;
  bool err_terminal = false;
  // Colour in what is written to `out`: decided by whether it is a terminal, or by the
  // environment's NO_COLOR, TERM=dumb and CLICOLOR_FORCE=1 (main sets it).
  enum class Color { kAuto, kNever, kAlways } color = Color::kAuto;

  // Pickers and forms need both ends on a terminal.
  bool Interactive() const { return in_terminal && out_terminal; }

  // The one rule for every picker and form: without a terminal, fail at once and name what to pass.
  // `what` says what would have been asked for ("the project name"), `pass` how to give it
  // ("pass it as an argument", "pass --username").
  Status NeedTerminal(std::string_view what, std::string_view pass) const {
    if (Interactive()) return Ok();
    return Error("cannot ask for " + std::string(what) + " without a terminal; " + std::string(pass));
  }

  // The process's own streams, with terminal detection done once.
  static IOStreams& System();
};

}  // namespace skelda
