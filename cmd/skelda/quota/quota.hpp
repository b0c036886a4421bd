// The `quota` command group: list, view and update the storage quotas of projects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cmd/skelda/quota/quota_calls.hpp"
#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/quota.hpp"

namespace skelda::cmd::quota {

std::unique_ptr<cli::Command> Quota();
std::unique_ptr<cli::Command> ListQuotaCommand();
std::unique_ptr<cli::Command> ViewQuotaCommand();
std::unique_ptr<cli::Command> UpdateQuotaCommand();

struct ListOptions {
  cmd::quota::ListQuotaFlags flags;
};
Status RunListQuota(Context& ctx, const ListOptions& opts);

struct ViewOptions {
  std::vector<std::string> args;  // none or a quota id
  cmd::quota::ListQuotaFlags flags;      // Reference: a project name; ReferenceID: a project id
};
Status RunViewQuota(Context& ctx, const ViewOptions& opts);

struct UpdateOptions {
  std::vector<std::string> args;
  cmd::quota::ListQuotaFlags flags;
  std::string storage;  // "-1" or a size such as 50GiB; empty: asked for in the form
};
Status RunUpdateQuota(Context& ctx, const UpdateOptions& opts);

// The quota to work on: by the quota id argument, else by the project name, else by the project
// id, else picked from a list.
Result<sdk::models::Quota> GetQuotaFromUser(Context& ctx, const std::vector<std::string>& args,
                                            const cmd::quota::ListQuotaFlags& flags);

// --project-name and --project-id of view and update.
void AddProjectFlags(cli::Command& cmd, cmd::quota::ListQuotaFlags& flags);

}  // namespace skelda::cmd::quota
