// Search: projects and repositories whose names contain the query text.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {

// Answers a search in one pass over the projects in the store, collecting matching projects and
// repositories in two separate lists. CanRead limits both to what the caller may see.
void RegisterSearch(Router& router) {
  router.Add("GET", "/search", Access::kUser, [](Ctx& ctx) {
    // A missing query becomes the empty text, which find() locates in every name, so everything
    // readable is listed.
    auto q = ctx.Query("q").value_or("");
    Json projects = Json::array();
    Json repositories = Json::array();
    for (auto& [id, p] : ctx.store.projects) {
      // Skipping the project also keeps its repositories out of the result.
      if (!CanRead(ctx, p)) continue;
      if (p.name.find(q) != std::string::npos) projects.push_back(ProjectJson(ctx.store, p, ctx.user));
      for (const auto* r : ctx.store.RepositoriesOf(p.id)) {
        // Tested apart from the project name: a repository can match although its project does
        // not.
        if (r->name.find(q) == std::string::npos) continue;
        repositories.push_back(Json{{"project_id", p.id},
                                    {"project_name", p.name},
                                    {"project_public", p.IsPublic()},
                                    {"repository_name", r->name},
                                    {"pull_count", r->pull_count},
                                    {"artifact_count", r->artifact_count}});
      }
    }
    ctx.SendJson(200, Json{{"project", projects}, {"repository", repositories}});
  });
}

}  // namespace skelda::devserver
