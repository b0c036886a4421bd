// Statistic: project, repository and storage counts of the server.
#pragma once

#include <cstdint>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Carries the server's counters as one flat record. No key has the omit-empty option, so a count
// of 0 is still written, for example "private_repo_count": 0. The totals are members of their own,
// read and written like the rest, and are not summed here from the private and public counts.
struct Statistic {
  int64_t PrivateProjectCount = 0;
  int64_t PrivateRepoCount = 0;
  int64_t PublicProjectCount = 0;
  int64_t PublicRepoCount = 0;
  int64_t TotalProjectCount = 0;
  int64_t TotalRepoCount = 0;
  int64_t TotalStorageConsumption = 0;
  SKELDA_MODEL(Statistic,
               SKELDA_FIELD(PrivateProjectCount, "private_project_count"),
               SKELDA_FIELD(PrivateRepoCount, "private_repo_count"),
               SKELDA_FIELD(PublicProjectCount, "public_project_count"),
               SKELDA_FIELD(PublicRepoCount, "public_repo_count"),
               SKELDA_FIELD(TotalProjectCount, "total_project_count"),
               SKELDA_FIELD(TotalRepoCount, "total_repo_count"),
               SKELDA_FIELD(TotalStorageConsumption, "total_storage_consumption"))
};

}  // namespace skelda::sdk::models
