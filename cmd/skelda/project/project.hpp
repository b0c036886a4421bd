// The `project` command group: create, delete, list, view, logs and search projects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cmd/skelda/run/api_list_flags.hpp"
#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd::project {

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
Status RunCreateProject(Context& ctx, const CreateOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;  // project names; none: chosen from a list
  bool force = false;
  std::string project_id;
};
Status RunDeleteProject(Context& ctx, const DeleteOptions& opts);

struct ListOptions {
  cmd::ListFlags flags;  // Page, PageSize, Name, Q, Sort
  bool private_only = false;
  bool public_only = false;
};
Status RunListProject(Context& ctx, const ListOptions& opts);

struct ViewOptions {
  std::vector<std::string> args;  // none or one
  bool by_id = false;
};
Status RunViewProject(Context& ctx, const ViewOptions& opts);

struct LogsOptions {
  std::vector<std::string> args;  // none or one
  cmd::ListFlags flags;           // Page, PageSize, Q, Sort
};
Status RunLogsProject(Context& ctx, const LogsOptions& opts);

struct SearchOptions {
  std::vector<std::string> args;  // the query
};
Status RunSearchProject(Context& ctx, const SearchOptions& opts);

// The project named by the argument, else chosen with the picker ("failed to get project
// name: %v"); then checked to exist ("failed to find project: %v ", "project %s does not exist").
Result<std::string> ExistingProjectName(Context& ctx, const std::vector<std::string>& args);

}  // namespace skelda::cmd::project
