// The deletion of one immutable tag rule.
#include "cmd/skelda/lookup/immutable.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::lookup {

Status DeleteImmutable(const ApiClient& api, const std::string& project_name, int64_t rule_id) {
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteImmuRule(api, project_name, rule_id));
  return Ok();
}

}  // namespace skelda::cmd::lookup
