// The `project` command group: create, delete, list, view, logs and search projects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/list_flags.hpp"
#include "cli/command.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::root::project {

std::unique_ptr<cli::Command> Project();
std::unique_ptr<cli::Command> CreateProjectCommand();
std::unique_ptr<cli::Command> DeleteProjectCommand();
std::unique_ptr<cli::Command> ListProjectCommand();
std::unique_ptr<cli::Command> ViewCommand();
std::unique_ptr<cli::Command> LogsCommand();
std::unique_ptr<cli::Command> SearchProjectCommand();

struct CreateOptions {
  std::vector<std::string> args;  // none or the project name
  bool is_public = false;
  std::string registry_id;
  std::string storage_limit;
  bool proxy_cache = false;
};
Status RunCreateProject(const CreateOptions& opts, IOStreams& io);

struct DeleteOptions {
  std::vector<std::string> names;  // none: chosen from a list
  bool force = false;
  std::string project_id;
};
Status RunDeleteProject(const DeleteOptions& opts, IOStreams& io);

struct ListOptions {
  api::ListFlags flags;  // Page, PageSize, Name, Q, Sort
  bool private_only = false;
  bool public_only = false;
};
Status RunListProject(const ListOptions& opts, IOStreams& io);

struct ViewOptions {
  std::vector<std::string> args;  // none or one
  bool by_id = false;
};
Status RunViewProject(const ViewOptions& opts, IOStreams& io);

struct LogsOptions {
  std::vector<std::string> args;  // none or one
  api::ListFlags flags;           // Page, PageSize, Q, Sort
};
Status RunLogsProject(const LogsOptions& opts, IOStreams& io);

struct SearchOptions {
  std::string query;
};
Status RunSearchProject(const SearchOptions& opts, IOStreams& io);

// The project named by the argument, else chosen with the picker ("failed to get project
// name: %v"); then checked to exist ("failed to find project: %v ", "project %s does not exist").
Result<std::string> ExistingProjectName(const std::vector<std::string>& args, IOStreams& io);

}  // namespace skelda::root::project
