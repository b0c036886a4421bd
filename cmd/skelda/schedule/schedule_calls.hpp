// Schedule wrapper: one page of scheduled jobs.
#pragma once

#include "cmd/skelda/run/api_client.hpp"
#include "cmd/skelda/run/api_list_flags.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/schedule.hpp"

namespace skelda::cmd::schedule {

using ListSchedulesOK = sdk::client::ListResponse<sdk::models::ScheduleTask>;

// Sends `page` and `page_size` only.
Result<ListSchedulesOK> ListSchedule(const Client& client, const ListFlags& flags = {});

}  // namespace skelda::cmd::schedule
