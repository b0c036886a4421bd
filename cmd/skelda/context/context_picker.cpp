// The context picker.
#include "cmd/skelda/context/context_picker.hpp"

#include "cmd/skelda/context/switch_view.hpp"
#include "cmd/skelda/run/pick.hpp"
#include "store/config.hpp"
#include "tui/selection.hpp"

namespace skelda::cmd::context {

Result<std::string> GetActiveContextFromUser(cmd::CommandEnv& ctx) {
  // Leaving, an empty choice and a list that cannot run keep the selection's own errors.
  static constexpr PickWords kWords{.what = "the context",
                                  .pass = "pass the context name as an argument",
                                  .title = "Context",
                                  .none_chosen = kNoContextSelected,
                                  .aborted = tui::selection::kErrUserAborted};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(auto config, ctx.config.Current());
    std::vector<ContextListView> rows;
    rows.reserve(config.credentials.size());
    for (const auto& c : config.credentials) rows.push_back({c.name, c.username, c.server_address});
    return ContextRecords(rows, config.current_credential_name);
  });
}

}  // namespace skelda::cmd::context
