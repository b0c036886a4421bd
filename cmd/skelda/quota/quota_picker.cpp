// The quota picker.
#include "cmd/skelda/quota/quota_picker.hpp"

#include "cmd/skelda/quota/quota_calls.hpp"
#include "cmd/skelda/quota/picker_view.hpp"

namespace skelda::cmd::quota {

Result<int64_t> GetQuotaIDFromUser(const cmd::CommandContext& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the quota", "pass the quota ID as an argument, --project-name or --project-id"));
  // Page and page size 0 are sent as they are: the server decides what one page holds.
  auto listed = cmd::quota::ListQuota(ctx.client);
  if (!listed) return Error::Wrap("failed to list quota", listed.error());
  auto id = cmd::quota::QuotaList(ctx.io, listed->Payload);
  if (!id) return id.error();
  if (!*id || **id == 0) return Error(kNoQuotaSelected, ErrorKind::kAborted);
  return **id;
}

}  // namespace skelda::cmd::quota
