// The JSON codecs of the immutable models, compiled once here.
// Immutable tag rule operations.
#include "sdk/v2.0/immutable.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ImmutableSelector)
SKELDA_CODEC(ImmutableRule)
SKELDA_CODEC(ImmutableRuleSwitch)

namespace skelda::sdk::client {

Result<CreatedResponse> CreateImmuRule(const SkeldaAPI& api, const std::string& project,
                                       const models::ImmutableRule& rule, const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateImmuRule, Params().Path("project_name_or_id", project).Body(rule), ctx);
}

Result<ListResponse<models::ImmutableRule>> ListImmuRules(const SkeldaAPI& api, const std::string& project,
                                                          const ListImmuRulesParams& params, const CallOptions& ctx) {
  return Call<ListResponse<models::ImmutableRule>>(api, kListImmuRules,
                                                   Params()
                                                       .Path("project_name_or_id", project)
                                                       .QueryInt("page", params.Page)
                                                       .QueryInt("page_size", params.PageSize),
                                                   ctx);
}

Result<std::vector<models::ImmutableRule>> ListAllImmuRules(const SkeldaAPI& api, const std::string& project,
                                                            const CallOptions& ctx) {
  return ListAll<models::ImmutableRule>(api, kListImmuRules, Params().Path("project_name_or_id", project), ctx);
}

Result<EmptyResponse> SwitchImmuRule(const SkeldaAPI& api, const std::string& project, int64_t rule_id,
                                     bool disabled, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kUpdateImmuRule,
                             Params()
                                 .Path("project_name_or_id", project)
                                 .Path("immutable_rule_id", rule_id)
                                 .Body(models::ImmutableRuleSwitch{disabled}),
                             ctx);
}

Result<EmptyResponse> DeleteImmuRule(const SkeldaAPI& api, const std::string& project, int64_t rule_id,
                                     const CallOptions& ctx) {
  return Call<EmptyResponse>(
      api, kDeleteImmuRule, Params().Path("project_name_or_id", project).Path("immutable_rule_id", rule_id), ctx);
}

}  // namespace skelda::sdk::client
