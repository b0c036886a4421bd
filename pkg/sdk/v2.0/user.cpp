// The JSON codecs of the user models, compiled once here.
// User operations.
#include "sdk/v2.0/user.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Turns user operations into requests: the functions fill a Params with path values, paging or a
// JSON body and pass it with an Operation constant to a shared helper. Call sends a single
// request, while FindFirst, ListAll and ListPages walk the pages of kListUsers.
SKELDA_CODEC(OIDCUserInfo)
SKELDA_CODEC(UserResp)
SKELDA_CODEC(UserCreationReq)
SKELDA_CODEC(UserSysAdminFlag)

namespace skelda::sdk::client {

Result<Response<models::UserResp>> GetCurrentUserInfo(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<models::UserResp>>(api, kGetCurrentUserInfo, {}, ctx);
}

Result<ListResponse<models::UserResp>> ListUsers(const SkeldaAPI& api, const PageQuery& query, const CallOptions& ctx) {
  return Call<ListResponse<models::UserResp>>(api, kListUsers, Params().Paging(query), ctx);
}

Result<std::optional<models::UserResp>> FindUserByName(const SkeldaAPI& api, const std::string& name,
                                                       const CallOptions& ctx) {
  return FindFirst<models::UserResp>(
      api, kListUsers, Params(), [&](const models::UserResp& u) { return u.Username == name; }, ctx);
}

Result<std::vector<models::UserResp>> ListAllUsers(const SkeldaAPI& api, const CallOptions& ctx) {
  return ListAll<models::UserResp>(api, kListUsers, Params(), ctx);
}

Status ListUserPages(const SkeldaAPI& api, const PageQuery& filter, const TextPageSink<models::UserResp>& sink,
                     const CallOptions& ctx) {
  return ListPages(api, kListUsers, Params().Paging({.Q = filter.Q, .Sort = filter.Sort}), sink, ctx);
}

Result<CreatedResponse> CreateUser(const SkeldaAPI& api, const models::UserCreationReq& user, const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateUser, Params().Body(user), ctx);
}

Result<EmptyResponse> DeleteUser(const SkeldaAPI& api, int64_t id, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteUser, Params().Path("user_id", id), ctx);
}

Result<EmptyResponse> SetUserSysAdmin(const SkeldaAPI& api, int64_t id, const models::UserSysAdminFlag& flag,
                                      const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kSetUserSysAdmin, Params().Path("user_id", id).Body(flag), ctx);
}

}  // namespace skelda::sdk::client
