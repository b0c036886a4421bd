// Schedule wrapper.
#include "api/schedule.hpp"

#include "sdk/v2.0/client/schedule.hpp"
#include "utils/client.hpp"

namespace skelda::api {

// Fetches one page of schedules through the caller's client; only the page and page size of the
// flags are passed on.
Result<ListSchedulesOK> ListSchedule(const Client& client, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return sdk::client::ListSchedules(*api, {.Page = flags.Page, .PageSize = flags.PageSize}, ctx);
}

}  // namespace skelda::api
