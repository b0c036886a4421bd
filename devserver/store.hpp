// The in-memory state of the development server: users and the resources they manage.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "devserver/scans.hpp"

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

// A scanner adapter registration; paths name it by `uuid`.
struct Scanner {
  int64_t id = 0;
  std::string uuid;
  std::string name;
  std::string description;
  std::string url;
  std::string auth;
  std::string access_credential;
  bool disabled = false;
  bool is_default = false;
  bool skip_cert_verify = false;
  bool use_internal_addr = false;
  std::string adapter;
  std::string vendor;
  std::string version;
  std::string create_time;
  std::string update_time;
};

struct WebhookPolicy {
  int64_t id = 0;
  int64_t project_id = 0;
  std::string name;
  std::string description;
  std::string creator;
  bool enabled = true;
  std::vector<std::string> event_types;
  nlohmann::ordered_json targets = nlohmann::ordered_json::array();  // type, address, auth_header, ...
  std::string creation_time;
  std::string update_time;
};

struct Label {
  int64_t id = 0;
  std::string name;
  std::string description;
  std::string color;
  std::string scope = "g";  // "g": global, "p": of the project `project_id`
  int64_t project_id = 0;
  std::string creation_time;
  std::string update_time;
};

struct PreheatInstance {
  int64_t id = 0;
  std::string name;
  std::string vendor;
  std::string description;
  std::string endpoint;
  std::string auth_mode = "NONE";
  std::map<std::string, std::string> auth_info;
  bool enabled = true;
  bool insecure = false;
  bool is_default = false;
  std::string status = "Healthy";
  int64_t setup_timestamp = 0;  // seconds since 1970
};

struct Schedule {
  int64_t id = 0;
  std::string vendor_type;
  int64_t vendor_id = 0;
  std::string cron;
  std::string update_time;
};

struct Tag {
  int64_t id = 0;
  std::string name;
  std::string push_time;
  std::string pull_time;
};

// The latest vulnerability scan of an artifact. A running scan ends (with `outcome`) once
// `run_millis` have passed since `started_ms`, the next time the artifact is looked at.
struct Scan {
  std::string status;  // "Running", "Success", "Error", "Stopped"
  std::string report_id;
  std::string start_time;
  std::string end_time;
  int64_t started_ms = 0;  // steady clock
  int64_t duration = 0;    // seconds, once ended
  // Severity ("Critical", ...) to count; empty: nothing found.
  std::map<std::string, int64_t> summary;
  int64_t fixable = 0;
  int64_t run_millis = 0;
  ScanOutcome outcome;  // what a running scan ends with
};

struct Artifact {
  int64_t id = 0;
  int64_t project_id = 0;
  int64_t repository_id = 0;
  std::string digest;
  std::string type = "IMAGE";
  std::string media_type;
  std::string manifest_media_type;
  int64_t size = 0;
  std::string push_time;
  std::string pull_time;
  nlohmann::ordered_json extra_attrs = nlohmann::ordered_json::object();
  std::map<std::string, std::string> annotations;
  std::vector<Tag> tags;           // in creation order
  std::vector<int64_t> label_ids;  // in attachment order
  bool always_detailed = false;    // listed with labels whatever is asked (benchmarks)
  std::optional<Scan> scan;
};

// Every handler holds `mu` for the whole of its work (shared by the read-only listings,
// exclusive for the rest); the maps are keyed and ordered by ID. Projects and quotas are also
// indexed in their listing order, so that a page of them is found without walking the rest:
// add them with InsertProject and AddQuota, remove them with RemoveProject.
class Store {
 public:
  std::shared_mutex mu;

  std::map<int64_t, User> users;
  std::map<int64_t, Registry> registries;
  std::map<int64_t, Project> projects;
  std::map<int64_t, Repository> repositories;
  std::map<int64_t, ImmutableRule> immutable_rules;
  std::map<int64_t, Quota> quotas;
  CveAllowlist system_allowlist;
  std::vector<AuditLog> audit_logs;
  std::map<int64_t, Scanner> scanners;
  std::map<int64_t, WebhookPolicy> webhook_policies;
  std::map<int64_t, PreheatInstance> preheat_instances;
  std::map<int64_t, Schedule> schedules;
  std::map<int64_t, Artifact> artifacts;
  std::map<int64_t, Label> labels;
  ScanPlan scans;  // how started scans run and end; kept by Clear()

  // The projects in name order and the quotas in ID order. An index whose size differs from its
  // map's (a record put into the map directly) is not used: the listings then walk the map.
  std::vector<Project*> projects_by_name;
  std::vector<Quota*> quotas_by_id;
  bool ProjectIndexFresh() const { return projects_by_name.size() == projects.size(); }
  bool QuotaIndexFresh() const { return quotas_by_id.size() == quotas.size(); }

  int64_t NextId(const std::string& kind) { return ++next_ids_[kind]; }
  void Clear();

  User* FindUser(const std::string& username);
  User* FindUserById(int64_t id);
  Scanner* FindScanner(const std::string& uuid);
  Registry* FindRegistry(int64_t id);
  Registry* FindRegistryByName(const std::string& name);
  Project* FindProject(int64_t id);
  Project* FindProjectByName(const std::string& name);
  // Adds the project (or replaces the one with its ID) and indexes it by name.
  Project& InsertProject(Project project);
  Repository* FindRepository(int64_t project_id, const std::string& full_name);
  std::vector<Repository*> RepositoriesOf(int64_t project_id);
  std::vector<Artifact*> ArtifactsOf(int64_t repository_id);
  // Sets the repository's artifact_count and size from its artifacts.
  void CountArtifacts(int64_t repository_id);
  int64_t StorageUsed(int64_t project_id);
  Quota* QuotaOf(int64_t project_id);
  Quota& AddQuota(int64_t project_id, int64_t hard_storage, const std::string& when);
  // Removes the project with its immutable rules, quota, webhook policies, labels and log entries.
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

// A UUID-shaped text that is the same for the same number (scanner registrations are named by it).
std::string StableUuid(int64_t n);

// The administrator "admin" with `admin_password` and the non-administrator "dev".
void SeedUsers(Store& store, const std::string& admin_password);
// A few registries, projects (one proxy cache) with quotas, nested repositories, rules, log entries,
// a system CVE allowlist, and what SeedLabels, SeedArtifacts and SeedDemoAdmin add.
void SeedDemo(Store& store);
// Extra users, a default scanner, a webhook policy, a preheat instance and schedules.
void SeedDemoAdmin(Store& store);
// Global labels, and artifacts with tags for every repository (one with a finished scan).
void SeedLabels(Store& store);
void SeedArtifacts(Store& store);
// `count` projects "bench-00001"...: every other one public, none with repositories.
void SeedBulkProjects(Store& store, int64_t count);
// `count` non-administrators "bench-user-00001"... with the password "Bench12345".
void SeedBulkUsers(Store& store, int64_t count);
// The project "bench" with the repository bench/app of `count` artifacts, each with 20 tags,
// 5 global labels and a finished scan (benchmarks).
void SeedBulkArtifacts(Store& store, int64_t count);

inline constexpr const char* kDevUser = "dev";
inline constexpr const char* kDevPassword = "Dev12345";
inline constexpr const char* kDefaultAdminPassword = "Skelda12345";

}  // namespace skelda::devserver
