// The in-memory state: lookups, the audit log, and the seed data sets.
#include "devserver/store.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace skelda::devserver {
namespace {

// Keeps the server's records in maps keyed by ID, answers lookups over them, and fills them with
// repeatable demo and benchmark data. Lookups hand out pointers into the maps; these stay valid
// while other records come and go, until their own record is erased. Projects and quotas also have
// pointer indexes, which InsertProject, AddQuota, RemoveProject and Clear keep in step with the
// maps. Nothing here locks `mu`, so the caller must hold it. SeedUsers has to run before SeedDemo
// and SeedBulkProjects, which dereference the "admin" lookup without a check.
std::string FormatTime(std::chrono::system_clock::time_point t) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  // The reentrant variant fills the local `tm`, so concurrent callers don't share gmtime's static
  // buffer.
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms % 1000));
  return buf;
}

}  // namespace

std::string NowTime() { return FormatTime(std::chrono::system_clock::now()); }

// The offset is added to the base before formatting, so SeedTime(3600) gives
// "2024-03-01T10:00:00.000Z".
std::string SeedTime(int64_t offset_seconds) {
  // 2024-03-01T09:00:00Z: demo data has stable times.
  constexpr int64_t kBase = 1709283600;
  return FormatTime(std::chrono::system_clock::time_point(std::chrono::seconds(kBase + offset_seconds)));
}

// The last group is the low 48 bits of `n` itself, so different numbers below 2^48 can't collide;
// the other groups are mixed bits that only make it look like a UUID. The literal 4 and a fill the
// version and variant positions. For 1 the result is "9e3779bd-8ef1-41de-a779-000000000001".
std::string StableUuid(int64_t n) {
  // Unsigned multiplication wraps modulo 2^64, which is well defined; a signed product could
  // overflow. The shift then folds high bits into the low ones that the third group prints.
  uint64_t h = static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08llx-%04llx-4%03llx-a%03llx-%012llx", static_cast<unsigned long long>(h >> 32),
                static_cast<unsigned long long>((h >> 16) & 0xffff), static_cast<unsigned long long>(h & 0xfff),
                static_cast<unsigned long long>((h >> 40) & 0xfff),
                static_cast<unsigned long long>(n) & 0xffffffffffffull);
  return buf;
}

void Store::Clear() {
  users.clear();
  registries.clear();
  projects.clear();
  repositories.clear();
  immutable_rules.clear();
  quotas.clear();
  audit_logs.clear();
  scanners.clear();
  webhook_policies.clear();
  preheat_instances.clear();
  schedules.clear();
  artifacts.clear();
  labels.clear();
  // The indexes hold pointers into the maps emptied above, so they must be emptied in the same
  // call: they would dangle otherwise.
  projects_by_name.clear();
  quotas_by_id.clear();
  // Numbering restarts at 1 for each kind, so seeding again after a Clear hands out the same IDs.
  next_ids_.clear();
  system_allowlist = CveAllowlist{.id = 1, .creation_time = SeedTime(0), .update_time = SeedTime(0)};
}

// Walks the users in ID order, so if two shared a name the one with the lower ID would be
// returned. Null means no such user.
User* Store::FindUser(const std::string& username) {
  for (auto& [id, u] : users)
    if (u.username == username) return &u;
  return nullptr;
}

User* Store::FindUserById(int64_t id) {
  auto it = users.find(id);
  return it == users.end() ? nullptr : &it->second;
}

Scanner* Store::FindScanner(const std::string& uuid) {
  for (auto& [id, s] : scanners)
    if (s.uuid == uuid) return &s;
  return nullptr;
}

Registry* Store::FindRegistry(int64_t id) {
  auto it = registries.find(id);
  return it == registries.end() ? nullptr : &it->second;
}

Registry* Store::FindRegistryByName(const std::string& name) {
  for (auto& [id, r] : registries)
    if (r.name == name) return &r;
  return nullptr;
}

Project* Store::FindProject(int64_t id) {
  auto it = projects.find(id);
  return it == projects.end() ? nullptr : &it->second;
}

Project* Store::FindProjectByName(const std::string& name) {
  // The binary search needs the index complete and sorted by name. Completeness is judged by size
  // alone; the order rests on InsertProject, so a name changed in place would not be noticed here.
  if (ProjectIndexFresh()) {
    auto it = std::lower_bound(projects_by_name.begin(), projects_by_name.end(), name,
                               [](const Project* p, const std::string& n) { return p->name < n; });
    // lower_bound gives the first name not less than the one sought, which may be the end or a
    // different project, hence both checks.
    return it != projects_by_name.end() && (*it)->name == name ? *it : nullptr;
  }
  for (auto& [id, p] : projects)
    if (p.name == name) return &p;
  return nullptr;
}

// Works for both a new and a known ID. A replaced project keeps its map node and so its address,
// which is why its old index entry can be found by pointer even though the name there has already
// changed.
Project& Store::InsertProject(Project project) {
  auto [it, inserted] = projects.insert_or_assign(project.id, std::move(project));
  Project* p = &it->second;
  // Must come before the search below: the entry still sits at its old name's position, so the
  // index may be out of order, and keeping it would list the project twice.
  if (!inserted) std::erase(projects_by_name, p);
  // Seeding library, team-a, dockerhub-cache and dev-sandbox in that order leaves the index as
  // dev-sandbox, dockerhub-cache, library, team-a.
  auto at = std::lower_bound(projects_by_name.begin(), projects_by_name.end(), p,
                             [](const Project* a, const Project* b) { return a->name < b->name; });
  projects_by_name.insert(at, p);
  return *p;
}

// `full_name` includes the project name, as in "library/team/app"; the inner name alone finds
// nothing.
Repository* Store::FindRepository(int64_t project_id, const std::string& full_name) {
  for (auto& [id, r] : repositories)
    if (r.project_id == project_id && r.name == full_name) return &r;
  return nullptr;
}

std::vector<Repository*> Store::RepositoriesOf(int64_t project_id) {
  std::vector<Repository*> out;
  for (auto& [id, r] : repositories)
    if (r.project_id == project_id) out.push_back(&r);
  return out;
}

std::vector<Artifact*> Store::ArtifactsOf(int64_t repository_id) {
  std::vector<Artifact*> out;
  for (auto& [id, a] : artifacts)
    if (a.repository_id == repository_id) out.push_back(&a);
  return out;
}

// Recomputes both totals from scratch, so calling it repeatedly is harmless. An unknown repository
// is ignored, and one without artifacts ends with zeros. StorageUsed reads the size stored here,
// so call this after a repository's artifacts change.
void Store::CountArtifacts(int64_t repository_id) {
  auto it = repositories.find(repository_id);
  if (it == repositories.end()) return;
  auto list = ArtifactsOf(repository_id);
  it->second.artifact_count = static_cast<int64_t>(list.size());
  it->second.size = 0;
  for (const auto* a : list) it->second.size += a->size;
}

// Adds up the stored repository sizes and does not look at the artifacts. A project without
// repositories uses 0.
int64_t Store::StorageUsed(int64_t project_id) {
  int64_t used = 0;
  for (const auto& [id, r] : repositories)
    if (r.project_id == project_id) used += r.size;
  return used;
}

Quota* Store::QuotaOf(int64_t project_id) {
  for (auto& [id, q] : quotas)
    if (q.project_id == project_id) return &q;
  return nullptr;
}

// Takes a fresh ID on each call and does not look for an earlier quota of the project. QuotaOf
// returns the one with the lowest ID, so call this once per project.
Quota& Store::AddQuota(int64_t project_id, int64_t hard_storage, const std::string& when) {
  Quota q;
  q.id = NextId("quota");
  q.project_id = project_id;
  q.hard_storage = hard_storage;
  q.creation_time = q.update_time = when;
  auto [it, inserted] = quotas.insert_or_assign(q.id, q);
  // IDs only grow, so a new quota goes at the end of the index.
  if (inserted) quotas_by_id.push_back(&it->second);
  return it->second;
}

void Store::RemoveProject(int64_t project_id) {
  std::erase_if(immutable_rules, [&](const auto& kv) { return kv.second.project_id == project_id; });
  // The index goes before the map because the predicate reads through its pointers; after the
  // quotas are erased they would dangle.
  std::erase_if(quotas_by_id, [&](const Quota* q) { return q->project_id == project_id; });
  std::erase_if(quotas, [&](const auto& kv) { return kv.second.project_id == project_id; });
  std::erase_if(webhook_policies, [&](const auto& kv) { return kv.second.project_id == project_id; });
  // Global labels carry project ID 0 by default and survive, since IDs from NextId start at 1.
  std::erase_if(labels, [&](const auto& kv) { return kv.second.project_id == project_id; });
  std::erase_if(audit_logs, [&](const AuditLog& l) { return l.project_id == project_id; });
  if (auto it = projects.find(project_id); it != projects.end()) {
    // Drop the pointer while the node still exists, as its address is what identifies the index
    // entry.
    std::erase(projects_by_name, &it->second);
    projects.erase(it);
  }
}

// Entries are kept in call order, not time order: a seeded entry may carry an earlier `when` than
// the one before it. An empty `when` stands for the current time.
void Store::AddLog(int64_t project_id, const std::string& username, const std::string& resource,
                   const std::string& resource_type, const std::string& operation,
                   const std::string& when) {
  AuditLog log;
  log.id = NextId("audit_log");
  log.project_id = project_id;
  log.username = username;
  log.resource = resource;
  log.resource_type = resource_type;
  log.operation = operation;
  log.op_time = when.empty() ? NowTime() : when;
  audit_logs.push_back(std::move(log));
}

void SeedUsers(Store& store, const std::string& admin_password) {
  auto add = [&](const std::string& name, const std::string& password, bool admin,
                 const std::string& realname) {
    User u;
    u.id = store.NextId("user");
    u.username = name;
    u.password = password;
    u.sysadmin = admin;
    u.email = name + "@example.com";
    u.realname = realname;
    u.comment = admin ? "system administrator" : "developer";
    u.creation_time = u.update_time = SeedTime(0);
    store.users[u.id] = u;
  };
  add("admin", admin_password, true, "System Admin");
  add(kDevUser, kDevPassword, false, "Dev User");
}

namespace {

// The creation time follows from the ID: registry 1 gets 09:01:00, registry 2 gets 09:02:00. The
// returned reference is to the stored record, not to the local one.
Registry& AddRegistry(Store& store, const std::string& name, const std::string& type,
                      const std::string& url, const std::string& description) {
  Registry r;
  r.id = store.NextId("registry");
  r.name = name;
  r.type = type;
  r.url = url;
  r.description = description;
  r.credential_type = "basic";
  r.creation_time = r.update_time = SeedTime(60 * r.id);
  return store.registries[r.id] = r;
}

Project& AddProject(Store& store, const std::string& name, bool is_public, const User& owner,
                    int64_t registry_id, int64_t offset) {
  Project p;
  p.id = store.NextId("project");
  p.name = name;
  p.owner_id = owner.id;
  p.owner_name = owner.username;
  p.metadata["public"] = is_public ? "true" : "false";
  p.registry_id = registry_id;
  p.creation_time = p.update_time = SeedTime(offset);
  // Logged before the insert, because the move on the next line leaves `p` without its strings.
  store.AddLog(p.id, owner.username, name, "project", "create", p.creation_time);
  return store.InsertProject(std::move(p));
}

void AddRepository(Store& store, const Project& p, const std::string& inner, int64_t artifacts,
                   int64_t pulls, int64_t offset) {
  Repository r;
  r.id = store.NextId("repository");
  r.project_id = p.id;
  r.name = p.name + "/" + inner;
  r.artifact_count = artifacts;
  r.pull_count = pulls;
  // A nominal 25 MiB per artifact, so three artifacts count as 78,643,200 bytes. The product is
  // 64-bit because `artifacts` is.
  r.size = artifacts * 25 * 1024 * 1024;
  r.creation_time = SeedTime(offset);
  r.update_time = SeedTime(offset + 3600);
  store.repositories[r.id] = r;
  // One log entry per repository, whatever its artifact count, in the name of the project's owner.
  store.AddLog(p.id, p.owner_name, r.name + ":latest", "artifact", "create", r.creation_time);
}

void AddRule(Store& store, const Project& p, const std::string& repo_decoration,
             const std::string& repo_pattern, const std::string& tag_decoration,
             const std::string& tag_pattern) {
  ImmutableRule rule;
  rule.id = store.NextId("immutable_rule");
  rule.project_id = p.id;
  // The brace levels matter: the outer list is the array, the next an object, and the inner pairs
  // its members. With one level less, the JSON library would build an array of three two-element
  // arrays instead.
  rule.scope_selectors["repository"] = nlohmann::ordered_json::array(
      {{{"kind", "doublestar"}, {"decoration", repo_decoration}, {"pattern", repo_pattern}}});
  rule.tag_selectors = nlohmann::ordered_json::array(
      {{{"kind", "doublestar"}, {"decoration", tag_decoration}, {"pattern", tag_pattern}}});
  store.immutable_rules[rule.id] = rule;
}

}  // namespace

void SeedDemo(Store& store) {
  const User admin = *store.FindUser("admin");
  const User dev = *store.FindUser(kDevUser);

  auto& hub = AddRegistry(store, "dockerhub", "docker-hub", "https://hub.docker.com",
                          "Docker Hub, for the proxy cache");
  AddRegistry(store, "quay", "quay", "https://quay.io", "Quay.io mirror");
  AddRegistry(store, "ghcr", "github-ghcr", "https://ghcr.io", "");

  // These references stay valid while further projects are added, as map nodes don't move. On an
  // empty store the four get IDs 1 to 4 in this order.
  auto& library = AddProject(store, "library", true, admin, 0, 3600);
  auto& team = AddProject(store, "team-a", false, admin, 0, 7200);
  auto& cache = AddProject(store, "dockerhub-cache", true, admin, hub.id, 10800);
  auto& sandbox = AddProject(store, "dev-sandbox", false, dev, 0, 14400);
  // Written through the reference, so the stored project changes. Metadata plays no part in the
  // name index, which therefore stays correct.
  team.metadata["auto_scan"] = "true";
  team.metadata["severity"] = "high";
  team.metadata["prevent_vul"] = "true";

  AddRepository(store, library, "nginx", 3, 120, 4000);
  AddRepository(store, library, "redis", 2, 45, 4100);
  AddRepository(store, library, "team/app", 5, 17, 4200);
  AddRepository(store, team, "team/app", 4, 9, 7300);
  AddRepository(store, team, "backend/api/gateway", 1, 2, 7400);
  AddRepository(store, cache, "library/alpine", 1, 300, 10900);
  AddRepository(store, sandbox, "scratch", 1, 0, 14500);

  AddRule(store, library, "repoMatches", "**", "matches", "v*");
  AddRule(store, team, "repoMatches", "team/**", "excludes", "latest");

  // Added newest project first, so that quota IDs differ from project IDs as on a long-lived server.
  constexpr int64_t kGiB = int64_t{1} << 30;
  // On an empty store the sandbox, project 4, gets quota 1 and library, project 1, gets quota 4.
  store.AddQuota(sandbox.id, 5 * kGiB, sandbox.creation_time);
  store.AddQuota(cache.id, -1, cache.creation_time);
  store.AddQuota(team.id, 10 * kGiB, team.creation_time);
  store.AddQuota(library.id, -1, library.creation_time);

  store.system_allowlist.cve_ids = {"CVE-2021-44228", "CVE-2022-22965"};
  store.system_allowlist.expires_at = 1924905600;  // 2030-12-31T00:00:00Z
  // These come last because SeedArtifacts works on the repositories added above and SeedDemoAdmin
  // looks up "library".
  SeedLabels(store);
  SeedArtifacts(store);
  SeedDemoAdmin(store);
}

void SeedDemoAdmin(Store& store) {
  auto add_user = [&](const std::string& name, const std::string& realname, bool admin) {
    if (store.FindUser(name)) return;  // given with --user
    User u;
    u.id = store.NextId("user");
    u.username = name;
    u.password = "Demo12345";
    u.email = name + "@example.com";
    u.realname = realname;
    u.comment = "demo user";
    u.sysadmin = admin;
    // Uses the ID just assigned, so user 3 is created at 09:30:03.
    u.creation_time = u.update_time = SeedTime(1800 + u.id);
    store.users[u.id] = u;
  };
  add_user("alice", "Alice Moss", false);
  add_user("bob", "Bob Stone", false);

  Scanner trivy;
  trivy.id = store.NextId("scanner");
  trivy.uuid = StableUuid(trivy.id);
  trivy.name = "trivy";
  trivy.description = "The default vulnerability scanner";
  trivy.url = "http://trivy-adapter:8080";
  trivy.is_default = true;
  trivy.use_internal_addr = true;
  trivy.adapter = "Trivy";
  trivy.vendor = "Aqua Security";
  trivy.version = "v0.50.1";
  trivy.create_time = trivy.update_time = SeedTime(600);
  store.scanners[trivy.id] = trivy;

  // Without a "library" project the policy is left out and the rest is still added.
  if (const Project* library = store.FindProjectByName("library")) {
    WebhookPolicy w;
    w.id = store.NextId("webhook_policy");
    w.project_id = library->id;
    w.name = "ci-notify";
    w.description = "Tell the CI about pushes and scans";
    w.creator = "admin";
    w.event_types = {"PUSH_ARTIFACT", "SCANNING_COMPLETED"};
    w.targets = nlohmann::ordered_json::array({{{"type", "http"},
                                                {"address", "https://ci.example.com/hooks/registry"},
                                                {"auth_header", "Bearer demo-token"},
                                                {"payload_format", "Default"},
                                                {"skip_cert_verify", false}}});
    w.creation_time = w.update_time = SeedTime(5000);
    store.webhook_policies[w.id] = w;
  }

  PreheatInstance dragonfly;
  dragonfly.id = store.NextId("preheat_instance");
  dragonfly.name = "dragonfly-local";
  dragonfly.vendor = "dragonfly";
  dragonfly.description = "Dragonfly in the demo cluster";
  dragonfly.endpoint = "http://dragonfly.example.com:8002";
  dragonfly.is_default = true;
  // The same base as in SeedTime, but as a number, so a change to one needs a change to the other.
  // This is 09:15:00.
  dragonfly.setup_timestamp = 1709283600 + 900;
  store.preheat_instances[dragonfly.id] = dragonfly;

  auto add_schedule = [&](const std::string& type, int64_t vendor_id, const std::string& cron) {
    Schedule s;
    s.id = store.NextId("schedule");
    s.vendor_type = type;
    s.vendor_id = vendor_id;
    s.cron = cron;
    s.update_time = SeedTime(1200 + 60 * s.id);
    store.schedules[s.id] = s;
  };
  // Six fields, seconds first: Sundays at midnight, daily at 02:00, and at the start of every
  // hour.
  add_schedule("GARBAGE_COLLECTION", 1, "0 0 0 * * 0");
  add_schedule("SCAN_ALL", 2, "0 0 2 * * *");
  add_schedule("EXECUTION_SWEEP", 3, "0 0 * * * *");
}

// Adds projects directly instead of through AddProject, so no log entries are written. Zero
// padding makes name order match number order up to 99999. A count of 0 adds nothing, but "admin"
// must exist even then.
void SeedBulkProjects(Store& store, int64_t count) {
  const User admin = *store.FindUser("admin");
  char name[32];
  for (int64_t i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "bench-%05lld", static_cast<long long>(i));
    Project p;
    p.id = store.NextId("project");
    p.name = name;
    p.owner_id = admin.id;
    p.owner_name = admin.username;
    p.metadata["public"] = i % 2 ? "true" : "false";
    p.creation_time = p.update_time = SeedTime(86400 + i);
    // The quota is added first because it needs the ID and time from `p`, which is moved away on
    // the next line.
    store.AddQuota(p.id, -1, p.creation_time);
    store.InsertProject(std::move(p));
  }
}

// Leaves `sysadmin` at its default of false. Existing names are not checked, so a second run adds
// the same names under new IDs.
void SeedBulkUsers(Store& store, int64_t count) {
  char name[40];
  for (int64_t i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "bench-user-%05lld", static_cast<long long>(i));
    User u;
    u.id = store.NextId("user");
    u.username = name;
    u.password = "Bench12345";
    u.email = u.username + "@example.com";
    u.realname = "Bench User " + std::to_string(i);
    u.comment = "benchmark user";
    u.creation_time = u.update_time = SeedTime(86400 + i);
    store.users[u.id] = std::move(u);
  }
}

}  // namespace skelda::devserver
