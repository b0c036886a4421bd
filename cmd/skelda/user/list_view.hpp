// The user list table: ID, name, administrator, email, registration time.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/user.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::user {

std::vector<tui::tablelist::Column> ListUserColumns();
std::vector<tui::tablelist::Row> ListUserRows(
    const std::vector<sdk::models::UserResp>& users,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once; a table that cannot be drawn is an already reported error.
Status ListUsers(IOStreams& io, const std::vector<sdk::models::UserResp>& users);

}  // namespace skelda::cmd::user
