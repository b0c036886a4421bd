// Schedule models: one scheduled job.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Describes one scheduled job as a flat JSON record: its cron text, its own id, and the type and
// id of its vendor. Each key carries the omit-empty option.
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
