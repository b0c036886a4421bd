// Schedule operations: the paged list of scheduled jobs.
#pragma once

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/schedule.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kListSchedules{
    .id = "listSchedules", .method = "GET", .path = "/schedules", .success = 200, .errors = {401, 403, 404, 500}};

Result<ListResponse<models::ScheduleTask>> ListSchedules(const SkeldaAPI& api, const PageQuery& query = {},
                                                         const Context& ctx = {});

}  // namespace skelda::sdk::client
