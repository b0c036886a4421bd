// Repositories of a project: list, get, update, delete. The repository name inside the project
// (which may hold '/') travels as one path segment, e.g. team%2Fapp.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {

// Serves the repositories of a project from the maps of ctx.store. Each handler first resolves the
// project through ReadableProject or WritableProject, then, for a single repository, the record
// through PathRepository. These lookups send the error answer themselves and give nullptr, so a
// handler just returns on null. RepositoryJson is the one shape used by both the list and the
// single get.
Json RepositoryJson(const Repository& r) {
  return Json{{"id", r.id},
              {"project_id", r.project_id},
              {"name", r.name},
              {"description", r.description},
              {"artifact_count", r.artifact_count},
              {"pull_count", r.pull_count},
              {"creation_time", r.creation_time},
              {"update_time", r.update_time}};
}

namespace {

// The lookup uses the full name with the project in front: project "team" and segment "app" give
// "team/app".
Repository* PathRepository(Ctx& ctx, Project& p) {
  auto* r = ctx.store.FindRepository(p.id, p.name + "/" + ctx.Param("repository"));
  if (!r) ctx.SendError(404, "repository " + p.name + "/" + ctx.Param("repository") + " not found");
  return r;
}

void ListRepositories(Ctx& ctx) {
  auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kName);
  if (!p) return;
  auto items = ctx.store.RepositoriesOf(p->id);
  // Sorts a local list of pointers, so the records in the store do not move.
  std::sort(items.begin(), items.end(), [](const Repository* a, const Repository* b) { return a->name < b->name; });
  SendList<Repository>(ctx, items, RepositoryJson);
}

void UpdateRepository(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kName);
  if (!p) return;
  auto* r = PathRepository(ctx, *p);
  if (!r) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  // A body without a description passes and only renews update_time; a null description is no
  // string and gets 400.
  if (!body->is_object() || (body->contains("description") && !(*body)["description"].is_string()))
    return ctx.SendError(400, "the body must be an object with a \"description\" text");
  if (body->contains("description")) r->description = (*body)["description"].get<std::string>();
  r->update_time = NowTime();
  ctx.SendEmpty(200);
}

void DeleteRepository(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kName);
  if (!p) return;
  auto* r = PathRepository(ctx, *p);
  if (!r) return;
  // Logged before the erase, because the entry takes the name from r.
  ctx.store.AddLog(p->id, ctx.Username(), r->name, "repository", "delete");
  // Artifacts go before their repository: the predicate reads r->id, and r dangles once the
  // repository is erased.
  std::erase_if(ctx.store.artifacts, [&](const auto& kv) { return kv.second.repository_id == r->id; });
  ctx.store.repositories.erase(r->id);
  ctx.SendEmpty(200);
}

}  // namespace

void RegisterRepositories(Router& router) {
  router.Add("GET", "/projects/{project}/repositories", Access::kUser, ListRepositories);
  router.Add("GET", "/projects/{project}/repositories/{repository}", Access::kUser, [](Ctx& ctx) {
    auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kName);
    if (!p) return;
    if (auto* r = PathRepository(ctx, *p)) ctx.SendJson(200, RepositoryJson(*r));
  });
  router.Add("PUT", "/projects/{project}/repositories/{repository}", Access::kUser, UpdateRepository);
  router.Add("DELETE", "/projects/{project}/repositories/{repository}", Access::kUser, DeleteRepository);
}

}  // namespace skelda::devserver
