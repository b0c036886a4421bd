// User models: the user record (UserResp) with its OIDC details, the creation body and the
// administrator flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Maps user accounts between C++ members and JSON keys. UserResp is the full record and nests this
// OIDC part as an optional member, while UserCreationReq and UserSysAdminFlag are small bodies
// that repeat just the members they need. The structs share no base type, so a key that changes
// has to be changed in each struct that lists it.
struct OIDCUserInfo {
  DateTime CreationTime;
  int64_t ID = 0;
  std::string Secret;
  std::string Subiss;
  DateTime UpdateTime;
  int64_t UserID = 0;
  SKELDA_MODEL(OIDCUserInfo, SKELDA_FIELD(CreationTime, "creation_time", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty), SKELDA_FIELD(Secret, "secret", kOmitEmpty),
               SKELDA_FIELD(Subiss, "subiss", kOmitEmpty), SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty),
               SKELDA_FIELD(UserID, "user_id", kOmitEmpty))
};

struct UserResp {
  // Has no omit-empty option, and neither has SysadminFlag below, so false is written out rather
  // than dropped.
  bool AdminRoleInAuth = false;
  std::string Comment;
  DateTime CreationTime;
  std::string Email;
  // Empty when the record has no OIDC details, so test it before reading the nested members.
  std::optional<OIDCUserInfo> OIDCUserMeta;
  std::string Realname;
  bool SysadminFlag = false;
  DateTime UpdateTime;
  int64_t UserID = 0;
  std::string Username;
  SKELDA_MODEL(UserResp, SKELDA_FIELD(AdminRoleInAuth, "admin_role_in_auth"),
               SKELDA_FIELD(Comment, "comment", kOmitEmpty), SKELDA_FIELD(CreationTime, "creation_time", kOmitEmpty),
               SKELDA_FIELD(Email, "email", kOmitEmpty), SKELDA_FIELD(OIDCUserMeta, "oidc_user_meta", kOmitEmpty),
               SKELDA_FIELD(Realname, "realname", kOmitEmpty), SKELDA_FIELD(SysadminFlag, "sysadmin_flag"),
               SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty), SKELDA_FIELD(UserID, "user_id", kOmitEmpty),
               SKELDA_FIELD(Username, "username", kOmitEmpty))
};

// Every key is left out when empty.
struct UserCreationReq {
  std::string Comment;
  std::string Email;
  // Part of the creation body alone; UserResp has no member for it.
  std::string Password;
  std::string Realname;
  std::string Username;
  SKELDA_MODEL(UserCreationReq, SKELDA_FIELD(Comment, "comment", kOmitEmpty), SKELDA_FIELD(Email, "email", kOmitEmpty),
               SKELDA_FIELD(Password, "password", kOmitEmpty), SKELDA_FIELD(Realname, "realname", kOmitEmpty),
               SKELDA_FIELD(Username, "username", kOmitEmpty))
};

// The administrator flag by itself, under the same key that UserResp uses.
struct UserSysAdminFlag {
  bool SysadminFlag = false;
  SKELDA_MODEL(UserSysAdminFlag, SKELDA_FIELD(SysadminFlag, "sysadmin_flag", kOmitEmpty))
};

}  // namespace skelda::sdk::models
