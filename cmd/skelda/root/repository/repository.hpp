// The `repo` command group: list, view, delete and search the repositories of a project.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/list_flags.hpp"
#include "cli/command.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "utils/parse.hpp"

namespace skelda::root::repository {

std::unique_ptr<cli::Command> Repository();
std::unique_ptr<cli::Command> ListRepositoryCommand();
std::unique_ptr<cli::Command> ViewRepositoryCommand();
std::unique_ptr<cli::Command> DeleteRepositoryCommand();
std::unique_ptr<cli::Command> SearchRepositoryCommand();

struct ListOptions {
  std::vector<std::string> args;  // none (chosen from a list) or the project name
  api::ListFlags flags;           // page, page size, query and sort, all sent
};
Status RunListRepository(const ListOptions& opts, IOStreams& io);

struct RepoOptions {
  std::vector<std::string> args;  // none (chosen from lists) or PROJECT/REPOSITORY; only the first counts
};
Status RunViewRepository(const RepoOptions& opts, IOStreams& io);
Status RunDeleteRepository(const RepoOptions& opts, IOStreams& io);

struct SearchOptions {
  std::string query;
};
Status RunSearchRepository(const SearchOptions& opts, IOStreams& io);

// The project and the repository inside it: split from the first argument, or chosen from the
// project list and then the repository list.
Result<utils::ProjectRepo> ProjectRepoFromArgs(const std::vector<std::string>& args, IOStreams& io);

}  // namespace skelda::root::repository
