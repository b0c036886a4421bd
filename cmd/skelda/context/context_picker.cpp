// The context picker.
#include "cmd/skelda/context/context_picker.hpp"

#include <vector>

#include "store/config.hpp"
#include "cmd/skelda/context/switch_view.hpp"

namespace skelda::cmd::context {

Result<std::string> GetActiveContextFromUser(cmd::Context& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the context", "pass the context name as an argument"));
  auto config = ctx.config.Current();
  if (!config.ok()) return config.error();
  std::vector<cmd::context::ContextListView> rows;
  rows.reserve(config->credentials.size());
  for (const auto& c : config->credentials) rows.push_back({c.name, c.username, c.server_address});
  return cmd::context::ContextList(ctx.io, rows, config->current_credential_name);
}

}  // namespace skelda::cmd::context
