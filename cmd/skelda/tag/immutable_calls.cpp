// Immutable tag rule wrappers.
#include "cmd/skelda/tag/immutable_calls.hpp"

#include <optional>

#include "core/log.hpp"
#include "sdk/v2.0/immutable.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::tag {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {

// Sends the create, list and delete requests for a project's immutable rules on behalf of callers
// that hold a Client. Each wrapper opens the Client with Use(), passes on the resulting context
// and API handle, and returns a failure without a prefix. A paging value of 0 is turned into an
// absent one before it reaches the listing request.
std::optional<int64_t> IfSet(int64_t v) { return v ? std::optional<int64_t>(v) : std::nullopt; }
}  // namespace

Status CreateImmutable(const Client& client, const std::string& repo_decoration, const std::string& repo_pattern,
                       const std::string& tag_decoration, const std::string& tag_pattern,
                       const std::string& project_name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  // These names are references into cc, so cc has to stay alive until the request is done.
  auto& [ctx, api] = *cc;
  models::ImmutableSelector repo, tag;
  repo.Decoration = repo_decoration;
  repo.Pattern = repo_pattern;
  tag.Decoration = tag_decoration;
  tag.Pattern = tag_pattern;
  models::ImmutableRule rule;
  // The map key names the kind of scope, and the braces make a list of one selector. The
  // decoration and pattern are sent as given, with no check here.
  rule.ScopeSelectors["repository"] = {repo};
  rule.TagSelectors.push_back(tag);
  auto created = client::CreateImmuRule(*api, project_name, rule, ctx);
  if (!created) return created.error();
  log::Info("Added Tag Immutability Rule");
  return Ok();
}

Result<ListImmuRulesOK> ListImmutable(const Client& client, const std::string& project_name, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // With Page 2 and PageSize 0, only the page is sent and the page size is left to the server.
  return client::ListImmuRules(*api, project_name, {.Page = IfSet(flags.Page), .PageSize = IfSet(flags.PageSize)},
                               ctx);
}

Result<std::vector<models::ImmutableRule>> FetchAllImmutables(const Client& client, const std::string& project_name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListAllImmuRules(*api, project_name, ctx);
}

Status DeleteImmutable(const Client& client, const std::string& project_name, int64_t rule_id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteImmuRule(*api, project_name, rule_id, ctx);
  if (!deleted) return deleted.error();
  log::Info("immutable rule deleted successfully");
  return Ok();
}

}  // namespace skelda::cmd::tag
