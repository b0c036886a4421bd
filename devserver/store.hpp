// The in-memory state of the development server: users and the resources they manage.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace skelda::devserver {

struct User {
  int64_t id = 0;
  std::string username;
  std::string password;
  std::string email;
  std::string realname;
  std::string comment;
  bool sysadmin = false;
  std::string creation_time;
  std::string update_time;
};

struct Registry {
  int64_t id = 0;
  std::string name;
  std::string url;
  std::string type;
  std::string description;
  std::string status = "healthy";
  bool insecure = false;
  std::string credential_type;
  std::string access_key;
  std::string access_secret;
  std::string creation_time;
  std::string update_time;
};

struct Project {
  int64_t id = 0;
  std::string name;
  int64_t owner_id = 0;
  std::string owner_name;
  std::map<std::string, std::string> metadata;
  int64_t registry_id = 0;  // non-zero: a proxy cache of that registry
  std::string creation_time;
  std::string update_time;
  bool IsPublic() const {
    auto it = metadata.find("public");
    return it != metadata.end() && it->second == "true";
  }
};

struct Repository {
  int64_t id = 0;
  int64_t project_id = 0;
  std::string name;  // full name: project name, '/', inner name (which may hold '/')
  std::string description;
  int64_t artifact_count = 0;
  int64_t pull_count = 0;
  int64_t size = 0;  // bytes stored, for the statistics
  std::string creation_time;
  std::string update_time;
};

struct ImmutableRule {
  int64_t id = 0;
  int64_t project_id = 0;
  bool disabled = false;
  int64_t priority = 0;
  std::string action = "immutable";
  std::string template_name = "immutable_template";
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  nlohmann::ordered_json scope_selectors = nlohmann::ordered_json::object();
  nlohmann::ordered_json tag_selectors = nlohmann::ordered_json::array();
};

// The storage quota of one project; its usage is the sum of the project's repository sizes.
struct Quota {
  int64_t id = 0;
  int64_t project_id = 0;
  int64_t hard_storage = -1;  // bytes, -1 for no limit
  std::string creation_time;
  std::string update_time;
};

struct CveAllowlist {
  int64_t id = 0;
  std::optional<int64_t> expires_at;  // seconds since the epoch; absent or 0: never expires
  std::vector<std::string> cve_ids;   // in the order given; an empty text is an item without an ID
  std::string creation_time;
  std::string update_time;
};

struct AuditLog {
  int64_t id = 0;
  int64_t project_id = 0;
  std::string username;
  std::string resource;
  std::string resource_type;
  std::string operation;
  std::string op_time;
};

// Every handler holds `mu` for the whole of its work; the maps are keyed and ordered by ID.
class Store {
 public:
  std::mutex mu;

  std::map<int64_t, User> users;
  std::map<int64_t, Registry> registries;
  std::map<int64_t, Project> projects;
  std::map<int64_t, Repository> repositories;
  std::map<int64_t, ImmutableRule> immutable_rules;
  std::map<int64_t, Quota> quotas;
  CveAllowlist system_allowlist;
  std::vector<AuditLog> audit_logs;

  int64_t NextId(const std::string& kind) { return ++next_ids_[kind]; }
  void Clear();

  User* FindUser(const std::string& username);
  Registry* FindRegistry(int64_t id);
  Registry* FindRegistryByName(const std::string& name);
  Project* FindProject(int64_t id);
  Project* FindProjectByName(const std::string& name);
  Repository* FindRepository(int64_t project_id, const std::string& full_name);
  std::vector<Repository*> RepositoriesOf(int64_t project_id);
  int64_t StorageUsed(int64_t project_id);
  Quota* QuotaOf(int64_t project_id);
  Quota& AddQuota(int64_t project_id, int64_t hard_storage, const std::string& when);
  // Removes the project with its immutable rules, its quota and its log entries.
  void RemoveProject(int64_t project_id);
  void AddLog(int64_t project_id, const std::string& username, const std::string& resource,
              const std::string& resource_type, const std::string& operation,
              const std::string& when = "");

 private:
  std::map<std::string, int64_t> next_ids_;
};

// The current time, or a fixed demo time plus `offset_seconds`, in RFC 3339 with milliseconds (UTC).
std::string NowTime();
std::string SeedTime(int64_t offset_seconds);

// The administrator "admin" with `admin_password` and the non-administrator "dev".
void SeedUsers(Store& store, const std::string& admin_password);
// A few registries, projects (one proxy cache) with quotas, nested repositories, rules, log entries
// and a system CVE allowlist.
void SeedDemo(Store& store);
// `count` projects "bench-00001"...: every other one public, none with repositories.
void SeedBulkProjects(Store& store, int64_t count);

inline constexpr const char* kDevUser = "dev";
inline constexpr const char* kDevPassword = "Dev12345";
inline constexpr const char* kDefaultAdminPassword = "Skelda12345";

}  // namespace skelda::devserver
