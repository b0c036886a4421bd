// The resources of the development server: one Register function per resource file, and the
// project lookups and access checks that the project-scoped resources share.
#pragma once

#include <string>

#include "devserver/http.hpp"

namespace skelda::devserver {

void RegisterSystem(Router& router);      // ping, health, systeminfo, volumes, statistics
void RegisterUsers(Router& router);       // users/current
void RegisterRegistries(Router& router);  // registries, replication adapters
void RegisterProjects(Router& router);    // projects
void RegisterProjectMetadata(Router& router);
void RegisterAuditLogs(Router& router);   // project logs
void RegisterRepositories(Router& router);
void RegisterImmutableRules(Router& router);
void RegisterQuotas(Router& router);        // project quotas
void RegisterCveAllowlist(Router& router);  // the system CVE allowlist
void RegisterSearch(Router& router);

inline void RegisterAll(Router& router) {
  RegisterSystem(router);
  RegisterUsers(router);
  RegisterRegistries(router);
  RegisterProjects(router);
  RegisterProjectMetadata(router);
  RegisterAuditLogs(router);
  RegisterRepositories(router);
  RegisterImmutableRules(router);
  RegisterQuotas(router);
  RegisterCveAllowlist(router);
  RegisterSearch(router);
}

// How a project path segment names its project.
enum class ProjectRef {
  kHeader,  // X-Is-Resource-Name "true": a name, "false": an ID; absent: an ID when numeric
  kName,    // always a name
};

// The project a path names, when the caller may read it; otherwise answers 400/403/404 and
// gives nullptr. Readable: public projects, own projects, and everything for administrators.
Project* ReadableProject(Ctx& ctx, const std::string& ref, ProjectRef kind);
// As ReadableProject, and the caller must own the project or be an administrator (else 403).
Project* WritableProject(Ctx& ctx, const std::string& ref, ProjectRef kind);
bool CanRead(const Ctx& ctx, const Project& project);

// Checks one project metadata value and gives its stored text; answers 400 and gives nothing
// otherwise. MergeMetadata merges an object of them (empty texts skipped); false when 400 was sent.
std::optional<std::string> MetadataValue(Ctx& ctx, const std::string& key, const Json& value);
bool MergeMetadata(Ctx& ctx, const Json& metadata, std::map<std::string, std::string>& into);

Json ProjectJson(Store& store, const Project& project, const User* viewer);
Json RepositoryJson(const Repository& repo);

}  // namespace skelda::devserver
