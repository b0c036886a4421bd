// The `tag` group command.
#include "cmd/skelda/tag/tag.hpp"

#include "cmd/skelda/tag/immutable.hpp"

namespace skelda::cmd::tag {

// Builds the `tag` parent command, which sets no run action itself and gets its behavior from the
// immutable group added here.
std::unique_ptr<cli::Command> Tag() {
  auto cmd = cli::NewCommand("tag");
  cmd->Short("Manage tags in Skelda registry")
      .Long("Manage tags in the Skelda registry, including creating, listing, and deleting rules.");
  cmd->Add(immutable::Immutable());
  return cmd;
}

}  // namespace skelda::cmd::tag
