// The project picker and the project lookups the command groups share.
#include "cmd/skelda/lookup/project.hpp"

#include "cmd/skelda/run/pick.hpp"
#include "core/fanout.hpp"

namespace skelda::cmd::lookup {

Result<std::string> GetProjectNameFromUser(const cmd::CommandEnv& ctx) {
  static constexpr PickWords kWords{.what = "the project name",
                                  .pass = "pass the project name as an argument",
                                  .title = "Project",
                                  .none_chosen = kNoProjectSelected,
                                  .none_listed = kNoProjectsFound,
                                  .aborted = kUserAbortedProjectSelection,
                                  .failed = "error during project selection"};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
    // Every page, side by side as completion fetches them.
    SKELDA_ASSIGN_OR_RETURN(auto listed,
                            sdk::client::ListAllProjectPages(api, {}, {}, static_cast<int>(core::kFanOutLimit)));
    return PickRecordsOf<std::string>(listed, [](const auto& p) { return std::pair{p.Name, p.Name}; });
  });
}

Result<std::string> ProjectNameFromArgs(const cmd::CommandEnv& ctx, const std::vector<std::string>& args,
                                        std::string_view empty_error) {
  if (args.empty()) return GetProjectNameFromUser(ctx);
  if (args[0].empty()) return Error(std::string(empty_error));
  return args[0];
}

Result<sdk::client::Response<sdk::models::Project>> GetProject(const Client& client, const std::string& name_or_id,
                                                               bool use_id) {
  SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
  return sdk::client::GetProject(*api, name_or_id, !use_id);
}

}  // namespace skelda::cmd::lookup
