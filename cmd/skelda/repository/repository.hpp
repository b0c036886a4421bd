// The `repo` command group: list, view, delete and search the repositories of a project.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/repository.hpp"

namespace skelda::cmd::repository {

std::unique_ptr<cli::Command> Repository();
std::unique_ptr<cli::Command> ListRepositoryCommand();
std::unique_ptr<cli::Command> ViewRepositoryCommand();
std::unique_ptr<cli::Command> DeleteRepositoryCommand();
std::unique_ptr<cli::Command> SearchRepositoryCommand();

struct ListOptions {
  std::vector<std::string> args;  // none (chosen from a list) or the project name
  cmd::ListFlags flags;           // page, page size, query and sort, all sent
};
Status RunListRepository(CommandEnv& ctx, const ListOptions& opts);

struct RepoOptions {
  std::vector<std::string> args;  // none (chosen from lists) or PROJECT/REPOSITORY; only the first counts
  bool yes = false;               // delete: do not ask on a terminal
};
Status RunViewRepository(CommandEnv& ctx, const RepoOptions& opts);
Status RunDeleteRepository(CommandEnv& ctx, const RepoOptions& opts);

struct SearchOptions {
  std::vector<std::string> args;  // the query
};
Status RunSearchRepository(CommandEnv& ctx, const SearchOptions& opts);

}  // namespace skelda::cmd::repository
