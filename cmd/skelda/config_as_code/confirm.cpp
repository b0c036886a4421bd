// The confirmation question, read as one line from the terminal.
#include "cmd/skelda/config_as_code/confirm.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace skelda::cmd::config_as_code {

// Prompts with the question, flushed so that it shows before the read blocks, then lowercases one
// line without the carriage return of a CRLF ending, so "YES\r" still counts as yes.
bool Confirm(IOStreams& io, std::string_view question) {
  *io.out << question << " [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(*io.in, answer)) {
    *io.out << "\n";
    return false;
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return std::tolower(c); });
  return answer == "y" || answer == "yes";
}

}  // namespace skelda::cmd::config_as_code
