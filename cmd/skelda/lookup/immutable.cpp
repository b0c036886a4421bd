// The deletion of one immutable tag rule.
#include "cmd/skelda/lookup/immutable.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::lookup {

Status DeleteImmutable(const ApiClient& api, const std::string& project_name, int64_t rule_id) {
  if (auto deleted = sdk::client::DeleteImmuRule(api, project_name, rule_id); !deleted) return deleted.error();
  log::Info("immutable rule deleted successfully");
  return Ok();
}

}  // namespace skelda::cmd::lookup
