// The context picker.
#include "prompt/context.hpp"

#include <optional>
#include <vector>

#include "utils/config.hpp"
#include "views/base/selection/result.hpp"
#include "views/context/switch/switch.hpp"

namespace skelda::prompt {

namespace selection = views::base::selection;

Result<std::string> GetActiveContextFromUser(IOStreams& io) {
  SKELDA_TRY(io.NeedTerminal("the context", "pass the context name as an argument"));
  auto config = utils::GetCurrentSkeldaConfig();
  if (!config.ok()) return config.error();
  std::vector<views::context::ContextListView> rows;
  rows.reserve(config->credentials.size());
  for (const auto& c : config->credentials) rows.push_back({c.name, c.username, c.server_address});
  // Like every picker, the list runs on its own task and hands back one result.
  auto chosen = selection::AwaitTask<Result<std::string>>([&](selection::Channel<Result<std::string>>& ch) {
    ch.Send(views::context::ContextList(io, rows, config->current_credential_name));
  });
  if (!chosen) return Error(views::context::kNoContextSelected);
  return std::move(*chosen);
}

}  // namespace skelda::prompt
