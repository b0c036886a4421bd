// Schedule operations.
#include "sdk/v2.0/client/schedule.hpp"

namespace skelda::sdk::client {

Result<ListResponse<models::ScheduleTask>> ListSchedules(const SkeldaAPI& api, const PageQuery& query,
                                                         const Context& ctx) {
  return Call<ListResponse<models::ScheduleTask>>(api, kListSchedules, Params().Paging(query), ctx);
}

}  // namespace skelda::sdk::client
