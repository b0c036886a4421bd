// The `repo` group command.
#include "cmd/skelda/repository/repository.hpp"


namespace skelda::cmd::repository {

std::unique_ptr<cli::Command> Repository() {
  auto cmd = cli::NewCommand("repo");
  cmd->Short("Manage repositories").Long("Manage repositories in Skelda context");
  cmd->Add(ListRepositoryCommand());
  cmd->Add(ViewRepositoryCommand());
  cmd->Add(DeleteRepositoryCommand());
  cmd->Add(SearchRepositoryCommand());
  return cmd;
}

}  // namespace skelda::cmd::repository
