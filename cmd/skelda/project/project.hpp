// The `project` command group: create, delete, list, view, logs and search projects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project.hpp"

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
Status RunCreateProject(CommandEnv& ctx, const CreateOptions& opts);

// A storage limit as bytes: "-1" (no limit, stays -1), a whole number of TiB from 0 to 1024, or a
// size with its unit ("10GiB", as encode::StorageStringToBytes reads it).
Result<int64_t> StorageLimitBytes(std::string_view text);
// A registry ID: a whole decimal number.
Result<int64_t> ParseRegistryID(std::string_view text);

struct DeleteOptions {
  std::vector<std::string> args;  // project names; none: chosen from a list
  bool force = false;
  std::string project_id;
  bool yes = false;  // do not ask on a terminal
};
Status RunDeleteProject(CommandEnv& ctx, const DeleteOptions& opts);

// Deletes the project (delete_cascade.cpp). With `force` it first deletes the project's immutable
// tag rules and its repositories (every page of each), one request at a time; the first failure
// ends it and leaves what was deleted before. Logs "Project <name or id> deleted successfully".
// `on_repo` hears of each repository the forced deletion has removed.
Status DeleteProject(const ApiClient& api, const std::string& name_or_id, bool force, bool use_id = false,
                     const OnItem& on_repo = {});

struct ListOptions {
  cmd::ListFlags flags;  // Page, PageSize, Name, Q, Sort
  bool private_only = false;
  bool public_only = false;
};
Status RunListProject(CommandEnv& ctx, const ListOptions& opts);

struct ViewOptions {
  std::vector<std::string> args;  // none or one
  bool by_id = false;
};
Status RunViewProject(CommandEnv& ctx, const ViewOptions& opts);

struct LogsOptions {
  std::vector<std::string> args;  // none or one
  cmd::ListFlags flags;           // Page, PageSize, Q, Sort
};
Status RunLogsProject(CommandEnv& ctx, const LogsOptions& opts);

struct SearchOptions {
  std::vector<std::string> args;  // the query
};
Status RunSearchProject(CommandEnv& ctx, const SearchOptions& opts);

// Every project: pages of 100 until a short page (flags.page and flags.page_size are not used);
// "name", "q" and "sort" from the flags, "public" when given. The first failure ends it.
Result<std::vector<sdk::models::Project>> FetchAllProjects(const Client& client, const ListFlags& flags,
                                                          std::optional<bool> is_public = std::nullopt,
                                                          const OnPage& on_page = {});

// The project named by the argument, else chosen with the picker ("failed to get project
// name: %v"); then checked to exist ("failed to find project: %v ", "project %s does not exist").
Result<std::string> ExistingProjectName(CommandEnv& ctx, const std::vector<std::string>& args);

}  // namespace skelda::cmd::project
