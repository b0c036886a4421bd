// The schedule models' JSON codecs, compiled once here, and the schedule operations.
#include "sdk/v2.0/schedule.hpp"

#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ScheduleTask)

namespace skelda::sdk::client {

Result<ListResponse<models::ScheduleTask>> ListSchedules(const SkeldaAPI& api, const PageQuery& query,
                                                         const CallOptions& ctx) {
  return Call<ListResponse<models::ScheduleTask>>(api, kListSchedules, Params().Paging(query), ctx);
}

}  // namespace skelda::sdk::client
