// `quota update`: a new hard storage limit, from --storage or the form.
#include "cmd/skelda/quota/quota.hpp"

#include "core/log.hpp"

namespace skelda::cmd::quota {

constexpr char kParseStorageFailed[] = "failed to parse storage";
constexpr char kUpdateQuotaFailed[] = "failed to update quota";

namespace {

struct UpdateOptions {
  std::vector<std::string> args;
  ListQuotaFlags flags;
  std::string storage;  // "-1" or a size such as 50GiB; empty: asked for in the form
};

Status RunUpdateQuota(CommandEnv& ctx, const UpdateOptions& opts) {
  // A --storage that does not read fails before any request.
  std::optional<int64_t> bytes;
  if (!opts.storage.empty()) {
    SKELDA_ASSIGN_OR_RETURN(bytes, QuotaStorageBytes(opts.storage), kParseStorageFailed);
  }
  SKELDA_ASSIGN_OR_RETURN(auto quota, GetQuotaFromUser(ctx, opts.args, opts.flags), "error");
  if (!bytes) {
    SKELDA_ASSIGN_OR_RETURN(auto entered, UpdateQuotaView(ctx.io, quota));
    SKELDA_ASSIGN_OR_RETURN(bytes, QuotaStorageBytes(entered), kParseStorageFailed);
  }
  sdk::models::QuotaUpdateReq update;
  update.Hard["storage"] = *bytes;
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kUpdateQuotaFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::UpdateQuota(api, quota.ID, update), kUpdateQuotaFailed);
  Report(ctx.io, "quota updated successfully!");
  return Ok();
}

}  // namespace

std::unique_ptr<cli::Command> UpdateQuotaCommand() {
  auto opts = std::make_shared<UpdateOptions>();
  auto cmd = cli::NewCommand("update [QuotaID]");
  cmd->Short("update quotas for projects").Args(cli::ArgRule::MaximumN(1));
  AddProjectFlags(*cmd, opts->flags);
  cmd->StringFlag(&opts->storage, "storage", 0, "", "Enter storage size (e.g., 50GiB, 20MiB, 4TiB)");
  cmd->Run(RunWith(opts, RunUpdateQuota));
  return cmd;
}

}  // namespace skelda::cmd::quota
