// IOStreams: the standard streams of a command, whether each is a terminal, and the controlling
// terminal questions go through. Views and prompts read and write only through it; tests pass
// string streams.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda {

struct IOStreams;

// The process's controlling terminal (/dev/tty), opened on first use and kept open.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Streams whose input and output are both the terminal (every flag set); the same object on
  // every call. An error when the process has no controlling terminal.
  virtual Result<IOStreams*> Open() = 0;
};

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
  // The controlling terminal, from main's factory; null: none (tests, a tree without a factory).
  Terminal* tty = nullptr;

  // Whether a person can be asked: standard error is a terminal and the controlling terminal
  // opens (whatever standard input and output are), or standard input and output are both
  // terminals. Pickers, forms and confirmations run only then.
  bool Interactive() const;

  // The streams a question goes through when Interactive(): the controlling terminal when it
  // opens, else these streams (input and output both terminals). An error otherwise.
  Result<IOStreams*> Questions();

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

// The process's own controlling terminal. Only main should call it (it hands it down in its
// factory); nothing is opened until a question is asked.
Terminal& ControllingTerminal();

}  // namespace skelda
