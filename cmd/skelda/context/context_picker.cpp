// The context picker.
#include "cmd/skelda/context/context_picker.hpp"

#include <vector>

#include "store/config.hpp"
#include "cmd/skelda/context/switch_view.hpp"

namespace skelda::cmd::context {

Result<std::string> GetActiveContextFromUser(IOStreams& io) {
  SKELDA_TRY(io.NeedTerminal("the context", "pass the context name as an argument"));
  auto config = store::GetCurrentSkeldaConfig();
  if (!config.ok()) return config.error();
  std::vector<cmd::context::ContextListView> rows;
  rows.reserve(config->credentials.size());
  for (const auto& c : config->credentials) rows.push_back({c.name, c.username, c.server_address});
  return cmd::context::ContextList(io, rows, config->current_credential_name);
}

}  // namespace skelda::cmd::context
