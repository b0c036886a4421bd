// The user selection list.
#include "cmd/skelda/user/picker_view.hpp"

#include <string>
#include <utility>

#include "tui/choice.hpp"

namespace skelda::cmd::user {

// Pairs each user name with its id, in the order given, and returns the outcome of ChooseValue
// unchanged.
Result<std::optional<int64_t>> UserList(IOStreams& io, const std::vector<sdk::models::UserResp>& users) {
  std::vector<std::pair<std::string, int64_t>> records;
  records.reserve(users.size());
  for (const auto& u : users) records.emplace_back(u.Username, u.UserID);
  return tui::selection::ChooseValue(io, records, "User");
}

}  // namespace skelda::cmd::user
