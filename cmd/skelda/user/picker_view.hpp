// The user selection list: one item per user name; delivers the chosen user's id.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/user.hpp"

namespace skelda::cmd::user {

// The id of the chosen user, nothing when none was chosen. A list that cannot run is an already
// reported error.
Result<std::optional<int64_t>> UserList(IOStreams& io, const std::vector<sdk::models::UserResp>& users);

}  // namespace skelda::cmd::user
