// `quota update`: a new hard storage limit, from --storage or the form.
#include "cmd/skelda/quota/quota.hpp"

#include "core/log.hpp"

namespace skelda::cmd::quota {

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
    auto parsed = QuotaStorageBytes(opts.storage);
    if (!parsed) return Error::Wrap("failed to parse storage", parsed.error());
    bytes = *parsed;
  }
  auto quota = GetQuotaFromUser(ctx, opts.args, opts.flags);
  if (!quota) return Error::Wrap("error", quota.error());
  if (!bytes) {
    auto entered = UpdateQuotaView(ctx.io, *quota);
    if (!entered) return entered.error();
    auto parsed = QuotaStorageBytes(*entered);
    if (!parsed) return Error::Wrap("failed to parse storage", parsed.error());
    bytes = *parsed;
  }
  sdk::models::QuotaUpdateReq update;
  update.Hard["storage"] = *bytes;
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to update quota", api.error());
  if (auto updated = sdk::client::UpdateQuota(*api, quota->ID, update); !updated)
    return Error::Wrap("failed to update quota", updated.error());
  log::Info("quota updated successfully!");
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
