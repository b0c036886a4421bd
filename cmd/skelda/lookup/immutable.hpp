// The deletion of one immutable tag rule, shared by `tag immutable delete` and the forced
// project deletion.
#pragma once

#include <cstdint>
#include <string>

#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::lookup {

// Deletes one rule of the project and logs "immutable rule deleted successfully".
Status DeleteImmutable(const ApiClient& api, const std::string& project_name, int64_t rule_id);

}  // namespace skelda::cmd::lookup
