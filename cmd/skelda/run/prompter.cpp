// The terminal prompter: the password reader and the yes/no question.
#include "cmd/skelda/run/prompter.hpp"

#include <istream>
#include <ostream>

#include "core/text.hpp"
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

// A line typed in the terminal's own line editing: the answer is only taken with Enter. It is
// read from the controlling terminal, never from the stream a command reads its input from.
Result<bool> TerminalPrompter::Confirm(const std::string& question) {
  SKELDA_ASSIGN_OR_RETURN(IOStreams* const asking, io_.Questions());
  IOStreams& io = *asking;
  *io.out << question << " [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(*io.in, answer)) {
    *io.out << "\n" << std::flush;
    return false;
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  answer = core::AsciiLower(answer);
  return answer == "y" || answer == "yes";
}

}  // namespace skelda::cmd
