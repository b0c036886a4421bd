// The user selection list.
#include "views/user/select/select.hpp"

#include <string>
#include <utility>

#include "views/base/selection/result.hpp"

namespace skelda::views::user {

// Builds name and ID pairs for the shared chooser, so the result carries a numeric user ID and
// needs no lookup by name afterwards.
Result<std::optional<int64_t>> UserList(IOStreams& io, const std::vector<sdk::models::UserResp>& users) {
  std::vector<std::pair<std::string, int64_t>> records;
  records.reserve(users.size());
  for (const auto& u : users) records.emplace_back(u.Username, u.UserID);
  return base::selection::ChooseValue(io, records, "User");
}

}  // namespace skelda::views::user
