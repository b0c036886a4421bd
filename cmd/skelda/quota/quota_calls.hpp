// Quota wrappers: list, every quota, one by id, the quota of a project, update. None logs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/quota.hpp"

namespace skelda::cmd::quota {

using ListQuotasOK = sdk::client::ListResponse<sdk::models::Quota>;

struct ListQuotaFlags {
  int64_t PageSize = 0;
  int64_t Page = 0;
  std::string Sort;
  std::string Reference;
  std::string ReferenceID;
};

// One listing request: "page" and "page_size" always (0 included), the texts when not empty.
Result<ListQuotasOK> ListQuota(const Client& client, const ListQuotaFlags& flags = {});

// With a page size: that one page. With page size 0: every page of 100 until a short one, with
// the flags' sort and references.
Result<std::vector<sdk::models::Quota>> GetAllQuotas(const Client& client, const ListQuotaFlags& flags = {});

Result<sdk::models::Quota> GetQuota(const Client& client, int64_t id);

// The first quota, among every quota of the server, whose reference carries `project_id`.
// A reference that is not an object stops the search there.
Result<sdk::models::Quota> GetQuotaByRef(const Client& client, int64_t project_id);

Status UpdateQuota(const Client& client, int64_t id, const sdk::models::QuotaUpdateReq& update);

// A storage amount as the update sends it: "-1" (no limit) or a size such as 50GiB.
Result<int64_t> QuotaStorageBytes(std::string_view text);

}  // namespace skelda::cmd::quota
