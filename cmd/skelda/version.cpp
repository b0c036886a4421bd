// The `version` command: the build values, one labelled line each.
#include <ostream>
#include <string_view>

#include "cmd/skelda/root.hpp"

namespace skelda::cmd {

// Prints the build values as a two-column text and registers the command that writes them to the
// invocation's output. The printer takes the stream and the values as parameters, so it can run on
// made-up values.
void PrintVersion(std::ostream& out, const version::BuildValues& v) {
  auto line = [&](std::string_view label, std::string_view value) {
    // Values start at column 14: "Version:" has 8 characters and gets 6 spaces. The size test
    // keeps the unsigned subtraction from wrapping for a longer label.
    out << label << std::string(label.size() < 14 ? 14 - label.size() : 0, ' ') << value << '\n';
  };
  line("Version:", v.version);
  line("C++ version:", v.toolchain_version);
  line("Git commit:", v.git_commit);
  line("Built:", v.build_time);
  line("OS/Arch:", v.system);
}

std::unique_ptr<cli::Command> VersionCmd() {
  auto cmd = cli::NewCommand("version");
  cmd->Short("Version of Skelda CLI")
      .Long("Show the version of this Skelda CLI build: client version, git commit, toolchain version, "
            "build time, release channel and OS/architecture.")
      .Example("  skelda version")
      .Run([](cli::Invocation& inv) -> Status {
        PrintVersion(*inv.io.out, version::Current());
        return Ok();
      });
  return cmd;
}

}  // namespace skelda::cmd
