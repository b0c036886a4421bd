// Immutable tag rule wrappers.
#include "api/immutable.hpp"

#include <optional>

#include "core/log.hpp"
#include "sdk/v2.0/client/immutable.hpp"
#include "utils/client.hpp"

namespace skelda::api {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {
// Also the measure for the last page in ListAllImmutables: a page with fewer rules than this ends
// the listing.
constexpr int64_t kPageSize = 100;

// Zero stands for "not given" and becomes an absent parameter instead of a literal 0.
std::optional<int64_t> IfSet(int64_t v) { return v ? std::optional<int64_t>(v) : std::nullopt; }
}  // namespace

// Builds a rule with one repository selector and one tag selector. The scope selectors are a map
// of lists, and the repository's sits under the key "repository".
Status CreateImmutable(const std::string& repo_decoration, const std::string& repo_pattern,
                       const std::string& tag_decoration, const std::string& tag_pattern,
                       const std::string& project_name) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  // The names refer into `cc`, which therefore has to stay alive until the request is done.
  auto& [ctx, api] = *cc;
  models::ImmutableSelector repo, tag;
  repo.Decoration = repo_decoration;
  repo.Pattern = repo_pattern;
  tag.Decoration = tag_decoration;
  tag.Pattern = tag_pattern;
  models::ImmutableRule rule;
  rule.ScopeSelectors["repository"] = {repo};
  rule.TagSelectors.push_back(tag);
  auto created = client::CreateImmuRule(*api, project_name, rule, ctx);
  if (!created) return created.error();
  log::Info("Added Tag Immutability Rule");
  return Ok();
}

// Fetches a single page, the one the flags name; ListAllImmutables calls it in a loop for the full
// list.
Result<ListImmuRulesOK> ListImmutable(const std::string& project_name, const ListFlags& flags) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListImmuRules(*api, project_name, {.Page = IfSet(flags.Page), .PageSize = IfSet(flags.PageSize)},
                               ctx);
}

// Asks for page after page from 1 until one comes back short. 250 rules take three requests (100,
// 100, 50); exactly 200 also take three, as only the empty third page shows the end. An error on
// any page is returned alone, without the rules gathered so far.
Result<std::vector<models::ImmutableRule>> ListAllImmutables(const std::string& project_name) {
  std::vector<models::ImmutableRule> all;
  for (int64_t page = 1;; ++page) {
    ListFlags flags;
    flags.Page = page;
    flags.PageSize = kPageSize;
    auto listed = ListImmutable(project_name, flags);
    if (!listed) return listed.error();
    const auto n = static_cast<int64_t>(listed->Payload.size());
    for (auto& rule : listed->Payload) all.push_back(std::move(rule));
    if (n < kPageSize) return all;
  }
}

// Takes the project's name together with the rule's numeric ID, as found in the listed rules;
// EmptyProject calls it once per rule.
Status DeleteImmutable(const std::string& project_name, int64_t rule_id) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteImmuRule(*api, project_name, rule_id, ctx);
  if (!deleted) return deleted.error();
  log::Info("immutable rule deleted successfully");
  return Ok();
}

}  // namespace skelda::api
