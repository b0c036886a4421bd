// The `quota` group command and how its subcommands find their quota: by id, by its project
// (name or id), or picked from a list.
#include "cmd/skelda/quota/quota.hpp"

#include <charconv>

#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/pick.hpp"
#include "sdk/v2.0/project.hpp"

namespace skelda::cmd::quota {

constexpr char kListQuotaFailed[] = "failed to list quota";
constexpr char kGetProjectFailed[] = "failed to get project";
constexpr char kGetQuotaFailed[] = "failed to get quota";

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

Result<sdk::models::Quota> QuotaById(const ApiClient& api, int64_t id) {
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetQuota(api, id));
  return std::move(got.Payload);
}

// The first quota, among every quota of the server, whose reference carries `project_id`.
// A reference that is not an object stops the search there.
Result<sdk::models::Quota> GetQuotaByRef(const ApiClient& api, int64_t project_id) {
  SKELDA_ASSIGN_OR_RETURN(auto all, sdk::client::ListAllQuotas(api, {}));
  for (auto& quota : all) {
    auto ref = sdk::models::ReadQuotaRef(quota);
    if (!ref) return Error("unable to get projectID from quotaRef: Error: Ref is not of expected type");
    if (ref->ID == project_id) return std::move(quota);
  }
  return Error("unable to find quota with projectID", ErrorKind::kNotFound);
}

// The chosen quota's id, listed by its project's name. Without a terminal it fails before any
// request, naming what to pass.
Result<int64_t> GetQuotaIDFromUser(const CommandEnv& ctx) {
  static constexpr PickWords kWords{.what = "the quota",
                                  .pass = "pass the quota ID as an argument, --project-name or --project-id",
                                  .title = "Quota",
                                  .none_chosen = "failed to get quotaID from user"};
  return Pick<int64_t>(ctx.io, kWords, [&]() -> Result<PickRecords<int64_t>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListQuotaFailed);
    SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListAllQuotas(api, {}), kListQuotaFailed);
    return PickRecordsOf<int64_t>(listed, [](const auto& q) {
      auto ref = sdk::models::ReadQuotaRef(q);
      return std::pair{ref ? ref->Name : std::string(), q.ID};
    });
  });
}

}  // namespace

std::unique_ptr<cli::Command> Quota() {
  auto cmd = cli::NewCommand("quota");
  cmd->Short("Manage quotas").Long("Manage quotas of projects").Example("  skelda quota list");
  cmd->Add(ListQuotaCommand());
  cmd->Add(ViewQuotaCommand());
  cmd->Add(UpdateQuotaCommand());
  return cmd;
}

void AddProjectFlags(cli::Command& cmd, ListQuotaFlags& flags) {
  cmd.StringFlag(&flags.reference, "project-name", 0, "", "Get quota by project-name")
      .StringFlag(&flags.reference_id, "project-id", 0, "", "Get quota by project ID");
}

Result<sdk::models::Quota> GetQuotaFromUser(CommandEnv& ctx, const std::vector<std::string>& args,
                                            const ListQuotaFlags& flags) {
  if (!args.empty()) {
    auto id = ParseID(args[0]);
    if (!id) return Error::Wrap("failed to parse quotaID", NotANumber(args[0]));
    constexpr char kGetByIdFailed[] = "failed to get Quota";
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetByIdFailed);
    SKELDA_ASSIGN_OR_RETURN(auto quota, QuotaById(api, *id), kGetByIdFailed);
    return quota;
  }
  if (!flags.reference.empty()) {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetProjectFailed);
    SKELDA_ASSIGN_OR_RETURN(auto project, sdk::client::GetProject(api, flags.reference, true), [&](const Error& e) {
      return Error::Wrap(kGetProjectFailed, cmd::NotFoundAs(e, "project", flags.reference));
    });
    SKELDA_ASSIGN_OR_RETURN(auto quota, GetQuotaByRef(api, project.Payload.ProjectID), kGetQuotaFailed);
    return quota;
  }
  if (!flags.reference_id.empty()) {
    auto id = ParseID(flags.reference_id);
    if (!id) return Error::Wrap("invalid projectID", NotANumber(flags.reference_id));
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetQuotaFailed);
    SKELDA_ASSIGN_OR_RETURN(auto quota, GetQuotaByRef(api, *id), kGetQuotaFailed);
    return quota;
  }
  SKELDA_ASSIGN_OR_RETURN(auto id, GetQuotaIDFromUser(ctx));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetQuotaFailed);
  SKELDA_ASSIGN_OR_RETURN(auto quota, QuotaById(api, id), kGetQuotaFailed);
  return quota;
}

}  // namespace skelda::cmd::quota
