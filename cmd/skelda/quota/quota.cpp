// The `quota` group command and how its subcommands find their quota.
#include "cmd/skelda/quota/quota.hpp"

#include <charconv>

#include "cmd/skelda/project/project_calls.hpp"
#include "cmd/skelda/quota/quota_picker.hpp"

namespace skelda::cmd::quota {

namespace {
std::optional<int64_t> ParseID(const std::string& text) {
  int64_t n = 0;
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, n);
  if (digits.empty() || digits.starts_with('+') || ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

// The cause for a text that is not a whole decimal number of 64 bits.
Error NotANumber(const std::string& text) { return Error("\"" + text + "\" is not a whole decimal number"); }
}  // namespace

std::unique_ptr<cli::Command> Quota() {
  auto cmd = cli::NewCommand("quota");
  cmd->Short("Manage quotas").Long("Manage quotas of projects").Example("  skelda quota list");
  cmd->Add(ListQuotaCommand());
  cmd->Add(ViewQuotaCommand());
  cmd->Add(UpdateQuotaCommand());
  return cmd;
}

void AddProjectFlags(cli::Command& cmd, cmd::quota::ListQuotaFlags& flags) {
  cmd.StringFlag(&flags.Reference, "project-name", 0, "", "Get quota by project-name")
      .StringFlag(&flags.ReferenceID, "project-id", 0, "", "Get quota by project ID");
}

Result<sdk::models::Quota> GetQuotaFromUser(Context& ctx, const std::vector<std::string>& args,
                                            const cmd::quota::ListQuotaFlags& flags) {
  if (!args.empty()) {
    auto id = ParseID(args[0]);
    if (!id) return Error::Wrap("failed to parse quotaID", NotANumber(args[0]));
    auto quota = cmd::quota::GetQuota(ctx.client, *id);
    if (!quota) return Error::Wrap("failed to get Quota", quota.error());
    return quota;
  }
  if (!flags.Reference.empty()) {
    auto project = cmd::project::GetProject(ctx.client, flags.Reference);
    if (!project) return Error::Wrap("failed to get project", project.error());
    auto quota = cmd::quota::GetQuotaByRef(ctx.client, project->Payload.ProjectID);
    if (!quota) return Error::Wrap("failed to get quota", quota.error());
    return quota;
  }
  if (!flags.ReferenceID.empty()) {
    auto id = ParseID(flags.ReferenceID);
    if (!id) return Error::Wrap("invalid projectID", NotANumber(flags.ReferenceID));
    auto quota = cmd::quota::GetQuotaByRef(ctx.client, *id);
    if (!quota) return Error::Wrap("failed to get quota", quota.error());
    return quota;
  }
  auto id = cmd::quota::GetQuotaIDFromUser(ctx);
  if (!id) return id.error();
  auto quota = cmd::quota::GetQuota(ctx.client, *id);
  if (!quota) return Error::Wrap("failed to get quota", quota.error());
  return quota;
}

}  // namespace skelda::cmd::quota
