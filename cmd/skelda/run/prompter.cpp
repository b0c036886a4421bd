// The terminal prompter: the password reader and a one-field yes/no form.
#include "cmd/skelda/run/prompter.hpp"

#include <istream>
#include <ostream>

#include "tui/form.hpp"
#include "tui/password.hpp"

namespace skelda::cmd {

Result<std::string> TerminalPrompter::Password() {
  if (io_.in_terminal) {
    *io_.out << "Password: " << std::flush;
    auto password = tui::term::ReadPassword(io_);
    *io_.out << "\n" << std::flush;
    if (!password) return Error::Wrap("failed to read password from stdin", password.error());
    return password;
  }
  std::string line;
  if (!std::getline(*io_.in, line)) {
    return Error(io_.in->bad() ? "failed to read password from stdin: read error"
                               : "failed to read password from stdin: no input");
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

Result<bool> TerminalPrompter::Confirm(const std::string& question) {
  bool yes = false;
  Status asked = tui::form::Form(tui::form::Group(tui::form::Confirm(question).Value(&yes)))
                     .NoTerminal(question, "confirm it with a flag")
                     .Run(io_);
  if (!asked) return asked.error();
  return yes;
}

}  // namespace skelda::cmd
