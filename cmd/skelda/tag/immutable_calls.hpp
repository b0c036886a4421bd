// Immutable tag rule wrappers: create, list and delete the rules of a project.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmd/skelda/run/api_list_flags.hpp"
#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::tag {

using ListImmuRulesOK = sdk::client::ListResponse<sdk::models::ImmutableRule>;

// Posts a rule with one repository selector and one tag selector, nothing else. Logs
// "Added Tag Immutability Rule".
Status CreateImmutable(const Client& client, const std::string& repo_decoration, const std::string& repo_pattern,
                       const std::string& tag_decoration, const std::string& tag_pattern,
                       const std::string& project_name);

// One listing request; "page" and "page_size" are sent only when not 0 (the default sends none).
Result<ListImmuRulesOK> ListImmutable(const Client& client, const std::string& project_name, const ListFlags& flags = {});

// Every rule of the project: pages of 100 until a short page.
Result<std::vector<sdk::models::ImmutableRule>> FetchAllImmutables(const Client& client, const std::string& project_name);

// Logs "immutable rule deleted successfully".
Status DeleteImmutable(const Client& client, const std::string& project_name, int64_t rule_id);

}  // namespace skelda::cmd::tag
