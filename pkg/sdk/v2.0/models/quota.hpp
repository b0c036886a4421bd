// Quota models: a project's quota with its limits and usage, and the update request body.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Amounts by resource name; the one resource in use is "storage" (bytes, -1 for no limit).
using ResourceList = std::map<std::string, int64_t>;

struct Quota {
  DateTime CreationTime;
  ResourceList Hard;
  int64_t ID = 0;
  RawJson Ref;  // for a project quota an object with "id", "name" and "owner_name"
  DateTime UpdateTime;
  ResourceList Used;
  SKELDA_MODEL(Quota, SKELDA_FIELD(CreationTime, "creation_time"), SKELDA_FIELD(Hard, "hard", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty), SKELDA_FIELD(Ref, "ref", kOmitEmpty),
               SKELDA_FIELD(UpdateTime, "update_time"), SKELDA_FIELD(Used, "used", kOmitEmpty))
};

struct QuotaUpdateReq {
  ResourceList Hard;
  SKELDA_MODEL(QuotaUpdateReq, SKELDA_FIELD(Hard, "hard"))
};

// The members of a quota's reference object; a member that is missing or of another type reads
// as 0 or empty.
struct QuotaRef {
  int64_t ID = 0;
  std::string Name;
  std::string OwnerName;
};

// The reference when it is a JSON object; nothing otherwise.
std::optional<QuotaRef> ReadQuotaRef(const Quota& quota);

}  // namespace skelda::sdk::models
