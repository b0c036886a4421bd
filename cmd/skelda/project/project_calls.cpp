// Project wrappers.
#include "cmd/skelda/project/project_calls.hpp"

#include <charconv>

#include "cmd/skelda/tag/immutable_calls.hpp"
#include "cmd/skelda/repository/repository_calls.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/search.hpp"
#include "cmd/skelda/run/client.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/format.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "cmd/skelda/run/validate.hpp"

namespace skelda::cmd::project {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {

// The wrappers obtain a request context and an API handle from the shared Client with Use(),
// return its error when that fails, and otherwise send their request through the sdk functions.
// Values typed as text, the storage limit and the registry ID, are read before the creation
// request goes out. A forced deletion first runs EmptyProject, which reuses the wrappers here and
// those of the tag and repository groups; the project itself is deleted only once that has
// succeeded.
constexpr int kTiBShift = 40;

// Turns 0 into an absent value, which is how LogsProject leaves an unset page or page size out of
// its request.
std::optional<int64_t> IfSet(int64_t v) { return v ? std::optional<int64_t>(v) : std::nullopt; }

// Public is not copied here because the callers differ on it: ListProject takes it from the flags,
// FetchAllProjects from its own argument, and ListAllProjects leaves it alone.
client::ListProjectsParams ProjectsParams(const ListFlags& flags) {
  client::ListProjectsParams params;
  params.Page = flags.Page;
  params.PageSize = flags.PageSize;
  params.Name = flags.Name;
  params.Q = flags.Q;
  params.Sort = flags.Sort;
  return params;
}

Result<ListProjectsOK> ListProjects(const Client& client, const client::ListProjectsParams& params) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListProjects(*api, params, ctx);
}

// Logs the cascade's failure at error level and hands it back.
Error Logged(const char* what, Error error) {
  log::Error("{}: {}", what, error.Text());
  return error;
}

// Empties the project: its immutable tag rules (addressed by the project's name), then its
// repositories (addressed as the deletion was asked for).
Status EmptyProject(const Client& client, const std::string& name_or_id, bool use_id, const OnItem& on_repo) {
  // The rule calls below take the project's name, but name_or_id holds an ID when use_id is set,
  // so the name is looked up first.
  auto project = GetProject(client, name_or_id, use_id);
  if (!project) return Logged("failed to get project name", project.error());
  const std::string name = project->Payload.Name;

  // The whole list of rules is fetched before the first one is deleted, so deletions cannot shift
  // pages that are still to be read. The repositories are handled the same way.
  auto rules = tag::FetchAllImmutables(client, name);
  if (!rules) return Logged("failed to list immutables for project", rules.error());
  for (const auto& rule : *rules)
    if (auto deleted = tag::DeleteImmutable(client, name, rule.ID); !deleted)
      return Logged("failed to delete tag immutable rule", deleted.error());

  auto repos = repository::FetchAllRepositories(client, name_or_id, use_id);
  if (!repos) return Logged("failed to list repositories", repos.error());
  size_t done = 0;
  // The callback is empty by default, hence the test before calling it. This first call announces
  // the total: with 3 repositories the calls are (0, 3), (1, 3), (2, 3) and (3, 3).
  if (on_repo) on_repo(done, repos->size());
  for (const auto& repo : *repos) {
    // The listed name holds the project and the repository together. RepoDelete gets the project
    // separately, so just the repository part is passed on.
    auto parts = cmd::ParseProjectRepo(repo.Name);
    if (!parts) return Logged("failed to parse project/repo", parts.error());
    if (auto deleted = repository::RepoDelete(client, name_or_id, parts->repo, use_id); !deleted)
      return Logged("failed to delete repository", deleted.error());
    if (on_repo) on_repo(++done, repos->size());
  }
  return Ok();
}

}  // namespace

// The text is tried as a count of TiB first, and as a size with a unit only when it is not an
// integer. So "-1" stays -1, "2" becomes 2 << 40 = 2199023255552, and "10GiB" is left to
// StorageStringToBytes.
Result<int64_t> StorageLimitBytes(std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  const Status as_tib = cmd::ValidateStorageLimit(text);
  if (as_tib.ok()) {
    int64_t n = 0;
    // std::from_chars does not accept a leading plus. Without this step "+3" would leave n at 0
    // and give a limit of 0 bytes.
    std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // A negative count means no limit and must not be shifted like an amount. The largest count,
    // 1024, gives 2^50, which fits easily in int64_t.
    return n < 0 ? int64_t{-1} : n << kTiBShift;
  }
  // This compares the exact wording of the validator's message. If that wording changes, sizes
  // such as "10GiB" are refused here and no longer reach StorageStringToBytes. Failures with
  // another message, such as a count out of range, end the reading.
  if (as_tib.error().Text() != "the storage limit only takes integer values")
    return Error("invalid storage limit " + quoted + ": " + as_tib.error().Text());
  auto bytes = cmd::StorageStringToBytes(text);
  if (bytes) return *bytes;
  return Error("invalid storage limit " + quoted +
               ": use -1 for no limit, a whole number of TiB from 0 to 1024, or a size such as 10GiB (" +
               bytes.error().Text() + ")");
}

// The end check refuses trailing text and std::from_chars skips no spaces: "12" gives 12, while
// "12a" and " 12" fail. A number too large for int64_t is reported through ec and fails too.
Result<int64_t> ParseRegistryID(std::string_view text) {
  if (text.empty()) return Error("registry ID cannot be empty");
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size())
    return Error("invalid registry ID \"" + std::string(text) + "\": it must be a whole number");
  return id;
}

Status CreateProject(const Client& client, const std::string& name, bool is_public, const std::string& registry_id,
                     const std::string& storage_limit, bool proxy_cache) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  models::ProjectReq req;
  req.ProjectName = name;
  req.Public = is_public;
  // Visibility goes out twice, as a boolean and as metadata text. The optional metadata has to be
  // created with emplace before its member can be set.
  req.Metadata.emplace().Public = is_public ? "true" : "false";
  auto limit = StorageLimitBytes(storage_limit);
  if (!limit) return limit.error();
  req.StorageLimit = *limit;
  // Without a proxy cache the registry ID text is not even read, so it may be empty.
  if (proxy_cache) {
    auto id = ParseRegistryID(registry_id);
    if (!id) return id.error();
    req.RegistryID = *id;
  }
  auto created = client::CreateProject(*api, req, ctx);
  if (!created) return created.error();
  log::Info("Project created successfully");
  return Ok();
}

Result<GetProjectOK> GetProject(const Client& client, const std::string& name_or_id, bool use_id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The sdk call asks whether the text is a name, the reverse of use_id, hence the negation here
  // and in DeleteProject.
  return client::GetProject(*api, name_or_id, !use_id, ctx);
}

Result<bool> CheckProject(const Client& client, const std::string& name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto head = client::HeadProject(*api, name, ctx);
  if (head) return true;
  // A 404 is an answer to the question, not a failure. Other errors leave it open whether the
  // project exists, so they must not turn into false.
  if (head.error().Status() == 404) return false;
  return head.error();
}

Result<ListProjectsOK> ListProject(const Client& client, const ListFlags& flags) {
  auto params = ProjectsParams(flags);
  params.Public = flags.Public;
  return ListProjects(client, params);
}

Result<ListProjectsOK> ListAllProjects(const Client& client, const ListFlags& flags) { return ListProjects(client, ProjectsParams(flags)); }

Result<std::vector<models::Project>> FetchAllProjects(const Client& client, const ListFlags& flags,
                                                     std::optional<bool> is_public, const OnPage& on_page) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The callback has to be on the context before the pages are fetched, since ListAllProjectPages
  // gets it in no other way.
  ctx.on_page = on_page;
  client::ListProjectsParams params = ProjectsParams(flags);
  params.Public = is_public;
  return client::ListAllProjectPages(*api, params, ctx);
}

Result<SearchOK> SearchProject(const Client& client, const std::string& query) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::Search(*api, query, ctx);
}

Result<GetLogsOK> LogsProject(const Client& client, const std::string& project_name, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::GetLogs(
      *api, project_name,
      {.Page = IfSet(flags.Page), .PageSize = IfSet(flags.PageSize), .Q = flags.Q, .Sort = flags.Sort}, ctx);
}

Status DeleteProject(const Client& client, const std::string& name_or_id, bool force, bool use_id,
                     const OnItem& on_repo) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // SKELDA_TRY returns a failed emptying from here, so the deletion request below is not sent for
  // a project that is only partly emptied.
  if (force) SKELDA_TRY(EmptyProject(client, name_or_id, use_id, on_repo));
  auto deleted = client::DeleteProject(*api, name_or_id, !use_id, ctx);
  if (!deleted) return deleted.error();
  log::Info("Project {} deleted successfully", name_or_id);
  return Ok();
}

}  // namespace skelda::cmd::project
