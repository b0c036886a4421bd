// Project wrappers: create, view, exists check, list, search, audit log and delete (with the
// forced emptying of a project before its deletion).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/skelda/run/api_list_flags.hpp"
#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/project.hpp"

namespace skelda::cmd::project {

using GetProjectOK = sdk::client::Response<sdk::models::Project>;
using ListProjectsOK = sdk::client::ListResponse<sdk::models::Project>;
using SearchOK = sdk::client::Response<sdk::models::Search>;
using GetLogsOK = sdk::client::ListResponse<sdk::models::AuditLog>;

// A storage limit as bytes: "-1" (no limit, stays -1), a whole number of TiB from 0 to 1024, or a
// size with its unit ("10GiB", as StorageStringToBytes reads it).
Result<int64_t> StorageLimitBytes(std::string_view text);
// A registry ID: a whole decimal number.
Result<int64_t> ParseRegistryID(std::string_view text);

// Sends "project_name", "public", "metadata" {"public"}, "storage_limit" in bytes and, only for a
// proxy cache, "registry_id". A storage limit or registry ID that does not read fails before
// any request. Logs "Project created successfully".
Status CreateProject(const Client& client, const std::string& name, bool is_public, const std::string& registry_id,
                     const std::string& storage_limit, bool proxy_cache);

// `use_id`: the text is a project ID (X-Is-Resource-Name "false"), else a name ("true").
Result<GetProjectOK> GetProject(const Client& client, const std::string& name_or_id, bool use_id = false);

// Whether a project of that name exists; a 404 answer is false, other errors are returned.
Result<bool> CheckProject(const Client& client, const std::string& name);

// One page of projects; "page" and "page_size" are always sent, "name", "q", "sort" when not
// empty, "public" from flags.Public.
Result<ListProjectsOK> ListProject(const Client& client, const ListFlags& flags = {});
// The same without the "public" parameter.
Result<ListProjectsOK> ListAllProjects(const Client& client, const ListFlags& flags = {});

// Every project: pages of 100 until a short page (flags.Page and flags.PageSize are not used);
// "name", "q" and "sort" from the flags, "public" when given. The first failure ends it.
Result<std::vector<sdk::models::Project>> FetchAllProjects(const Client& client, const ListFlags& flags,
                                                          std::optional<bool> is_public = std::nullopt,
                                                          const OnPage& on_page = {});

Result<SearchOK> SearchProject(const Client& client, const std::string& query);

// The project's audit log; "page", "page_size" are sent when not 0, "q" and "sort" when not empty.
Result<GetLogsOK> LogsProject(const Client& client, const std::string& project_name, const ListFlags& flags = {});

// Deletes the project. With `force` it first deletes the project's immutable tag rules and its
// repositories (every page of each), one request at a time; the first failure ends it and
// leaves what was deleted before. Logs "Project <name or id> deleted successfully". `on_repo`
// hears of each repository the forced deletion has removed.
Status DeleteProject(const Client& client, const std::string& name_or_id, bool force, bool use_id = false,
                     const OnItem& on_repo = {});

}  // namespace skelda::cmd::project
