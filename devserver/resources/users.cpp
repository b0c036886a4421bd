// Users: the current user's record.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

Json UserJson(const User& u) {
  return Json{{"user_id", u.id},
              {"username", u.username},
              {"email", u.email},
              {"realname", u.realname},
              {"comment", u.comment},
              {"sysadmin_flag", u.sysadmin},
              {"admin_role_in_auth", false},
              {"creation_time", u.creation_time},
              {"update_time", u.update_time}};
}

}  // namespace

void RegisterUsers(Router& router) {
  router.Add("GET", "/users/current", Access::kUser,
             [](Ctx& ctx) { ctx.SendJson(200, UserJson(*ctx.user)); });
}

}  // namespace skelda::devserver
