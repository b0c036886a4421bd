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
void RegisterScanners(Router& router);  // scanner registrations, ping, metadata
void RegisterWebhooks(Router& router);  // project webhook policies, event types
void RegisterPreheat(Router& router);   // preheat provider instances, providers
void RegisterSchedules(Router& router);
void RegisterLabels(Router& router);     // global and project labels
void RegisterArtifacts(Router& router);  // artifacts, their scans, tags and labels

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
  RegisterScanners(router);
  RegisterWebhooks(router);
  RegisterPreheat(router);
  RegisterSchedules(router);
  RegisterLabels(router);
  RegisterArtifacts(router);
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

// An http:// or https:// address with something after the scheme.
bool ValidUrl(const std::string& url);
// Read the member `key` of `j` into `out` when present and not null; false (400 sent) on a wrong type.
bool ReadString(Ctx& ctx, const Json& j, const char* key, std::string& out);
bool ReadBool(Ctx& ctx, const Json& j, const char* key, bool& out);

Json ProjectJson(Store& store, const Project& project, const User* viewer);
Json RepositoryJson(const Repository& repo);
Json LabelJson(const Label& label);
// Global labels, and project labels of projects the caller may read.
bool CanReadLabel(const Ctx& ctx, const Label& label);

}  // namespace skelda::devserver
