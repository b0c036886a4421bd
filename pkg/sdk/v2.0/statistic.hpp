// Statistic: project, repository and storage counts of the server.
// Statistics operation: project, repository and storage counts.
#pragma once

#include <cstdint>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Models the answer of GET /statistics and declares the call that fetches it. GetStatistic takes
// no filter, so one request brings the whole set of counts. The totals are members of their own,
// read from the answer and not added up here from the private and public counts.
struct Statistic {
  int64_t PrivateProjectCount = 0;
  int64_t PrivateRepoCount = 0;
  int64_t PublicProjectCount = 0;
  int64_t PublicRepoCount = 0;
  int64_t TotalProjectCount = 0;
  int64_t TotalRepoCount = 0;
  int64_t TotalStorageConsumption = 0;
  // No field carries kOmitEmpty, so a count of 0 is still written, as in "private_repo_count": 0.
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

namespace skelda::sdk::client {

inline constexpr Operation kGetStatistic{
    .id = "getStatistic", .method = "GET", .path = "/statistics", .success = 200, .errors = {401, 500}};

Result<Response<models::Statistic>> GetStatistic(const SkeldaAPI& api, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
