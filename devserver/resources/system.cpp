// Ping, health, general system information, storage volumes and statistics.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Answers the server-wide queries: ping, health, system information, volumes and statistics.
// Health and most system information are fixed values, while volumes and statistics are computed
// from the store on each request, with StorageUsed shared by both. The total here is 200 GiB,
// 214748364800 bytes; the LL suffix makes the product 64-bit, as it would overflow a 32-bit int.
constexpr int64_t kVolumeTotal = 200LL * 1024 * 1024 * 1024;

// Adds up the recorded sizes of all repositories in all projects, whoever asks; callers decide who
// may see the sum.
int64_t StorageUsed(Store& store) {
  int64_t used = 0;
  for (const auto& [id, r] : store.repositories) used += r.size;
  return used;
}

}  // namespace

void RegisterSystem(Router& router) {
  router.Add("GET", "/ping", Access::kAnonymous, [](Ctx& ctx) {
    // Plain text instead of JSON, so the response is filled directly and not through SendJson.
    ctx.res.status = 200;
    ctx.res.set_content("Pong", "text/plain");
  });

  router.Add("GET", "/health", Access::kAnonymous, [](Ctx& ctx) {
    // The list is fixed and no component is probed, so the status is the same on every call.
    Json components = Json::array();
    for (const char* name : {"core", "database", "jobservice", "portal", "redis", "registry",
                             "registryctl"})
      components.push_back(Json{{"name", name}, {"status", "healthy"}});
    ctx.SendJson(200, Json{{"status", "healthy"}, {"components", components}});
  });

  router.Add("GET", "/systeminfo", Access::kAnonymous, [](Ctx& ctx) {
    // Drops the scheme by skipping the three characters of "://", which leaves host and port, such
    // as "host:8080". This relies on server_url holding a scheme.
    auto host = ctx.server_url.substr(ctx.server_url.find("://") + 3);
    ctx.SendJson(200, Json{{"auth_mode", "db_auth"},
                           {"banner_message", ""},
                           {"current_time", NowTime()},
                           {"external_url", ctx.server_url},
                           {"skelda_version", "v2.0.0-dev"},
                           {"has_ca_root", false},
                           {"notification_enable", true},
                           {"primary_auth_mode", false},
                           {"project_creation_restriction", "everyone"},
                           {"read_only", false},
                           {"registry_storage_provider_name", "filesystem"},
                           {"registry_url", host},
                           {"self_registration", false}});
  });

  router.Add("GET", "/systeminfo/volumes", Access::kAdmin, [](Ctx& ctx) {
    int64_t used = StorageUsed(ctx.store);
    // Free space is derived, not measured: with 50 GiB used, 150 GiB are reported.
    ctx.SendJson(200, Json{{"storage", Json::array({Json{{"total", kVolumeTotal},
                                                         {"free", kVolumeTotal - used}}})}});
  });

  router.Add("GET", "/statistics", Access::kUser, [](Ctx& ctx) {
    int64_t private_projects = 0, public_projects = 0, private_repos = 0, public_repos = 0;
    for (const auto& [id, p] : ctx.store.projects) {
      // Only readable projects count, so two callers can get different totals from the same store.
      if (!CanRead(ctx, p)) continue;
      int64_t repos = static_cast<int64_t>(ctx.store.RepositoriesOf(p.id).size());
      if (p.IsPublic()) {
        ++public_projects;
        public_repos += repos;
      } else {
        ++private_projects;
        private_repos += repos;
      }
    }
    Json j{{"private_project_count", private_projects},
           {"private_repo_count", private_repos},
           {"public_project_count", public_projects},
           {"public_repo_count", public_repos},
           {"total_project_count", private_projects + public_projects},
           {"total_repo_count", private_repos + public_repos}};
    // The sum covers projects the caller may not read, so others get 0; the key is present either
    // way.
    if (ctx.IsAdmin()) j["total_storage_consumption"] = StorageUsed(ctx.store);
    else j["total_storage_consumption"] = 0;
    ctx.SendJson(200, j);
  });
}

}  // namespace skelda::devserver
