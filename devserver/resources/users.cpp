// Users: the current user's record, and the administrators' list, create, get, delete and elevate.
#include <regex>

#include "core/text.hpp"
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Manages user accounts in ctx.store.users and reports the caller's own record. PathUser resolves
// the user in the path and sends its own errors, while CreateUser runs the name, password and
// email checks before it stores anything. Delete and elevate compare the target with ctx.user, so
// that administrators cannot remove themselves or their own role. UserJson is the shape of every
// user sent out and leaves the password out.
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

std::string Trim(const std::string& s) { return std::string(core::TrimChars(s, core::kAsciiSpace)); }

// The reason a user name is refused, or "" when it is acceptable.
std::string UsernameProblem(const std::string& name) {
  // A name of nothing but whitespace counts as missing.
  if (Trim(name).empty()) return "the username is required";
  // size() counts bytes, so a letter outside ASCII uses up more than one of the 255.
  if (name.size() > 255) return "the username is longer than 255 characters";
  if (name.find_first_of(",\"~#%$") != std::string::npos) return "the username contains illegal characters: " + name;
  return "";
}

// Gives the reason for a refusal, or "" when the password is acceptable. Only ASCII letters and
// digits set the three flags; other characters are allowed but meet no requirement. "Passw0rd"
// passes with exactly 8 characters, while "password1" lacks an uppercase letter.
std::string PasswordProblem(const std::string& password) {
  if (password.empty()) return "the password is required";
  bool lower = false, upper = false, digit = false;
  for (unsigned char c : password) {
    lower |= c >= 'a' && c <= 'z';
    upper |= c >= 'A' && c <= 'Z';
    digit |= c >= '0' && c <= '9';
  }
  if (password.size() < 8 || password.size() > 256 || !lower || !upper || !digit)
    return "the password must be 8 to 256 characters long and contain at least one lowercase letter, one "
           "uppercase letter and one digit";
  return "";
}

// regex_match must cover the whole text, so extra characters before or after an address fail. The
// part after the last dot needs at least two letters. The pattern is static and compiled only
// once.
bool ValidEmail(const std::string& email) {
  static const std::regex kEmail(R"([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})");
  return std::regex_match(email, kEmail);
}

// The user the path's {user_id} names; answers 400/404 otherwise.
User* PathUser(Ctx& ctx) {
  // Text that is no number is a malformed request and gets 400; a number without a user gets 404.
  auto id = ParseInt(ctx.Param("user_id"));
  if (!id) {
    ctx.SendError(400, "invalid user ID: " + ctx.Param("user_id"));
    return nullptr;
  }
  auto* u = ctx.store.FindUserById(*id);
  if (!u) ctx.SendError(404, "user " + std::to_string(*id) + " not found");
  return u;
}

void ListUsers(Ctx& ctx) {
  // A missing or empty filter lists every user; otherwise any name containing the text matches,
  // with case counting.
  auto username = ctx.Query("username").value_or("");
  std::vector<User*> items;
  for (auto& [id, u] : ctx.store.users)
    if (username.empty() || u.username.find(username) != std::string::npos) items.push_back(&u);
  SendList<User>(ctx, items, UserJson);
}

void CreateUser(Ctx& ctx) {
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the user must be a JSON object");
  User u;
  if (!ReadString(ctx, *body, "username", u.username) || !ReadString(ctx, *body, "password", u.password) ||
      !ReadString(ctx, *body, "email", u.email) || !ReadString(ctx, *body, "realname", u.realname) ||
      !ReadString(ctx, *body, "comment", u.comment))
    return;
  // Trimmed before the checks, the duplicate lookup and the storing, so " bob " and "bob" are the
  // same user.
  u.username = Trim(u.username);
  if (auto problem = UsernameProblem(u.username); !problem.empty()) return ctx.SendError(400, problem);
  if (auto problem = PasswordProblem(u.password); !problem.empty()) return ctx.SendError(400, problem);
  // The email is optional: an empty one skips both this check and the duplicate search below, so
  // several users can have none.
  if (!u.email.empty() && !ValidEmail(u.email)) return ctx.SendError(400, "invalid email: " + u.email);
  if (ctx.store.FindUser(u.username)) return ctx.SendError(409, "username " + u.username + " already exists");
  if (!u.email.empty())
    for (const auto& [id, other] : ctx.store.users)
      if (other.email == u.email) return ctx.SendError(409, "email " + u.email + " already exists");
  // Drawn after the last check, so refused requests use up no ID. The ID is also the map key and
  // the end of the Location header.
  u.id = ctx.store.NextId("user");
  u.creation_time = u.update_time = NowTime();
  ctx.store.users[u.id] = u;
  ctx.res.set_header("Location", "/api/v2.0/users/" + std::to_string(u.id));
  ctx.SendEmpty(201);
}

void DeleteUser(Ctx& ctx) {
  auto* u = PathUser(ctx);
  if (!u) return;
  // The caller's record stays valid for the whole request.
  if (u->id == ctx.user->id) return ctx.SendError(403, "you can not delete yourself");
  ctx.store.users.erase(u->id);
  ctx.SendEmpty(200);
}

void SetSysadmin(Ctx& ctx) {
  auto* u = PathUser(ctx);
  if (!u) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the flag must be a JSON object");
  bool flag = false;  // an absent flag is false, as the client leaves false out
  if (!ReadBool(ctx, *body, "sysadmin_flag", flag)) return;
  // Only clearing one's own flag is refused; setting it again passes. As the caller is an
  // administrator, at least one remains after each call.
  if (u->id == ctx.user->id && !flag) return ctx.SendError(403, "you can not revoke your own administrator role");
  u->sysadmin = flag;
  u->update_time = NowTime();
  ctx.SendEmpty(200);
}

}  // namespace

void RegisterUsers(Router& router) {
  // This path also fits the pattern /users/{user_id} below, which asks for an administrator. Keep
  // it registered first, in case the router matches in order.
  router.Add("GET", "/users/current", Access::kUser, [](Ctx& ctx) { ctx.SendJson(200, UserJson(*ctx.user)); });
  router.Add("GET", "/users", Access::kAdmin, ListUsers);
  router.Add("POST", "/users", Access::kAdmin, CreateUser);
  router.Add("GET", "/users/{user_id}", Access::kAdmin, [](Ctx& ctx) {
    if (auto* u = PathUser(ctx)) ctx.SendJson(200, UserJson(*u));
  });
  router.Add("DELETE", "/users/{user_id}", Access::kAdmin, DeleteUser);
  router.Add("PUT", "/users/{user_id}/sysadmin", Access::kAdmin, SetSysadmin);
}

}  // namespace skelda::devserver
