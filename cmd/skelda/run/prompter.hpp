// The questions a command asks on a terminal, behind a small interface so a test can answer them.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A password: typed with echo off after "Password: " on a terminal, else the first line of
  // standard input with its line end removed.
  virtual Result<std::string> Password() = 0;
  // A yes/no question: writes `question` and " [y/N] ", then reads one line; "y" or "yes" in any
  // case is yes, anything else (or the end of the input) is no. The terminal prompter asks on
  // the terminal the streams ask through (IOStreams::Questions); none is an error.
  virtual Result<bool> Confirm(const std::string& question) = 0;
};

// The prompter over the command's streams and the terminal toolkit.
class TerminalPrompter : public Prompter {
 public:
  explicit TerminalPrompter(IOStreams& io) : io_(io) {}
  Result<std::string> Password() override;
  Result<bool> Confirm(const std::string& question) override;

 private:
  IOStreams& io_;
};

}  // namespace skelda::cmd
