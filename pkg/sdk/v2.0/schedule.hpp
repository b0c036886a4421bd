// Schedule models and operations: one scheduled job, and the paged list of them.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Describes scheduled jobs and the request that lists them. The model maps its members to JSON
// keys by name, and a GET on /schedules returns them wrapped in a ListResponse.
struct ScheduleTask {
  std::string Cron;
  int64_t ID = 0;
  DateTime UpdateTime;
  int64_t VendorID = 0;
  std::string VendorType;
  SKELDA_MODEL(ScheduleTask, SKELDA_FIELD(Cron, "cron", kOmitEmpty), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty), SKELDA_FIELD(VendorID, "vendor_id", kOmitEmpty),
               SKELDA_FIELD(VendorType, "vendor_type", kOmitEmpty))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kListSchedules{
    .id = "listSchedules", .method = "GET", .path = "/schedules", .success = 200, .errors = {401, 403, 404, 500}};

Result<ListResponse<models::ScheduleTask>> ListSchedules(const SkeldaAPI& api, const PageQuery& query = {},
                                                         const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
