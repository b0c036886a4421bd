// Schedule wrapper.
#include "cmd/skelda/schedule/schedule_calls.hpp"

#include "sdk/v2.0/schedule.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::schedule {

// Fetches one page of schedules through the client's context and API handle, returning early with
// the client's own error if Use fails.
Result<ListSchedulesOK> ListSchedule(const Client& client, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return sdk::client::ListSchedules(*api, {.Page = flags.Page, .PageSize = flags.PageSize}, ctx);
}

}  // namespace skelda::cmd::schedule
