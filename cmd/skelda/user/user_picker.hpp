// The user picker: lists every user and lets the user choose one by name.
#pragma once

#include <cstdint>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::user {

inline constexpr char kNoUserSelected[] = "no user selected";

// The chosen user's id. Without a terminal it fails before any request, naming the argument to
// pass; a failed listing and leaving without a choice are errors.
Result<int64_t> GetUserIdFromUser(const cmd::CommandContext& ctx);

}  // namespace skelda::cmd::user
