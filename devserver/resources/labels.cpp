// Labels: global ones (scope "g", changed by administrators only) and labels of one project
// (scope "p"): list, create, get, update, delete.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {

// Serves global and project labels and seeds a starting set. Reading goes through CanReadLabel,
// changing through MayChange, which asks for an administrator on global labels and defers to
// LabelProject for project ones. Create and update fill a separate Label, validate it, check for a
// name clash and only then write to the store. Helpers that return false or null have already
// answered, so handlers simply return.
Json LabelJson(const Label& l) {
  Json j{{"id", l.id},
         {"name", l.name},
         {"description", l.description},
         {"color", l.color},
         {"scope", l.scope},
         {"creation_time", l.creation_time},
         {"update_time", l.update_time}};
  if (l.scope == "p") j["project_id"] = l.project_id;
  return j;
}

// Global labels are readable by everyone who gets here; a project label follows its project, and
// is unreadable once that project is gone.
bool CanReadLabel(const Ctx& ctx, const Label& label) {
  if (label.scope != "p") return true;
  auto it = ctx.store.projects.find(label.project_id);
  return it != ctx.store.projects.end() && CanRead(ctx, it->second);
}

namespace {

constexpr size_t kMaxLabelName = 128;

// The project of a project label; answers 400/403/404 and gives nullptr when the caller may not
// read it, or (with `write`) may not change it.
Project* LabelProject(Ctx& ctx, int64_t project_id, bool write) {
  if (project_id <= 0) {
    ctx.SendError(400, "a project label needs a project_id");
    return nullptr;
  }
  auto* p = ctx.store.FindProject(project_id);
  if (!p) {
    ctx.SendError(404, "project " + std::to_string(project_id) + " not found");
    return nullptr;
  }
  // Reading needs CanRead; writing also needs the caller to be an administrator or the project's
  // owner. A member who can read the project but does not own it may list its labels, yet gets 403
  // on a change.
  if (!CanRead(ctx, *p) || (write && !ctx.IsAdmin() && ctx.user->id != p->owner_id)) {
    ctx.SendError(403, "forbidden: no access to the labels of project " + p->name);
    return nullptr;
  }
  return p;
}

// Whether the caller may change `label`; answers 403/404 otherwise.
bool MayChange(Ctx& ctx, const Label& label) {
  if (label.scope == "p") return LabelProject(ctx, label.project_id, true) != nullptr;
  if (!ctx.IsAdmin()) {
    ctx.SendError(403, "forbidden: only system administrators may change global labels");
    return false;
  }
  return true;
}

// Names are unique within the global scope or within one project, so "qa" may exist globally and
// once in each project. The ID test keeps a label from clashing with itself on update.
const Label* SameName(const Store& store, const Label& label) {
  for (const auto& [id, other] : store.labels)
    if (other.id != label.id && other.name == label.name && other.scope == label.scope &&
        (label.scope != "p" || other.project_id == label.project_id))
      return &other;
  return nullptr;
}

// Returns a pointer into the store. A label the caller may not read gives the same 404 as a
// missing one.
Label* PathLabel(Ctx& ctx) {
  auto id = ParseInt(ctx.Param("id"));
  if (!id || *id <= 0) {
    ctx.SendError(400, "invalid label ID: " + ctx.Param("id"));
    return nullptr;
  }
  auto it = ctx.store.labels.find(*id);
  if (it == ctx.store.labels.end() || !CanReadLabel(ctx, it->second)) {
    ctx.SendError(404, "label " + std::to_string(*id) + " not found");
    return nullptr;
  }
  return &it->second;
}

// Reads the text member `key` when present; false (400 sent) when it is not a text.
bool ReadText(Ctx& ctx, const Json& body, const char* key, std::string& out) {
  // Absent and null both leave `out` as it was, which lets an update keep the old text; an empty
  // string does overwrite it.
  if (!body.contains(key) || body[key].is_null()) return true;
  if (!body[key].is_string()) {
    ctx.SendError(400, std::string("\"") + key + "\" must be a string");
    return false;
  }
  out = body[key].get<std::string>();
  return true;
}

bool ValidName(Ctx& ctx, const std::string& name) {
  if (name.empty())
    ctx.SendError(400, "the label name is required");
  else if (name.size() > kMaxLabelName)
    ctx.SendError(400, "the label name is longer than 128 characters");
  else
    return true;
  return false;
}

void ListLabels(Ctx& ctx) {
  auto scope = ctx.Query("scope").value_or("g");
  // An empty scope parameter, as in "?scope=", is treated like a missing one.
  if (scope.empty()) scope = "g";
  if (scope != "g" && scope != "p") return ctx.SendError(400, "invalid scope: " + scope);
  int64_t project_id = 0;
  if (scope == "p") {
    // A missing or non-numeric project_id stops here; a number such as 0 parses and is then
    // refused by LabelProject.
    auto id = ParseInt(ctx.Query("project_id").value_or(""));
    if (!id) return ctx.SendError(400, "project_id is required for project labels");
    if (!LabelProject(ctx, *id, false)) return;
    project_id = *id;
  }
  auto name = ctx.Query("name").value_or("");
  std::vector<Label*> items;
  for (auto& [id, l] : ctx.store.labels) {
    if (l.scope != scope || (scope == "p" && l.project_id != project_id)) continue;
    // The name filter matches any part of the name and is case-sensitive: "only" finds
    // "team-only", "Only" does not.
    if (!name.empty() && l.name.find(name) == std::string::npos) continue;
    items.push_back(&l);
  }
  SendList<Label>(ctx, items, LabelJson);
}

void CreateLabel(Ctx& ctx) {
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the label must be a JSON object");
  Label l;
  if (!ReadText(ctx, *body, "name", l.name) || !ReadText(ctx, *body, "color", l.color) ||
      !ReadText(ctx, *body, "description", l.description) || !ReadText(ctx, *body, "scope", l.scope))
    return;
  if (l.scope.empty()) l.scope = "g";
  if (l.scope != "g" && l.scope != "p") return ctx.SendError(400, "invalid scope: " + l.scope);
  if (!ValidName(ctx, l.name)) return;
  if (l.scope == "p") {
    const Json& id = body->value("project_id", Json());
    if (!id.is_null() && !id.is_number_integer()) return ctx.SendError(400, "\"project_id\" must be an integer");
    // A missing or null project_id becomes 0, which MayChange passes to LabelProject, and that
    // answers 400. For a global label the member is not looked at.
    l.project_id = id.is_null() ? 0 : id.get<int64_t>();
  }
  // Scope and project must be set before this call, since they decide who may create the label. It
  // also precedes the name check, so a caller without rights gets 403 rather than a 409 that
  // reveals a name.
  if (!MayChange(ctx, l)) return;
  if (SameName(ctx.store, l)) return ctx.SendError(409, "a label named " + l.name + " already exists");
  l.id = ctx.store.NextId("label");
  l.creation_time = l.update_time = NowTime();
  ctx.store.labels[l.id] = l;
  ctx.res.set_header("Location", "/api/v2.0/labels/" + std::to_string(l.id));
  ctx.SendEmpty(201);
}

// The scope and project of a label stay as created; the name, colour and description change.
void UpdateLabel(Ctx& ctx) {
  auto* label = PathLabel(ctx);
  if (!label) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the label must be a JSON object");
  if (!MayChange(ctx, *label)) return;
  // The changes are made on a copy, so a failed check leaves the stored label as it was.
  Label next = *label;
  if (!ReadText(ctx, *body, "name", next.name) || !ReadText(ctx, *body, "color", next.color) ||
      !ReadText(ctx, *body, "description", next.description))
    return;
  if (!ValidName(ctx, next.name)) return;
  if (SameName(ctx.store, next)) return ctx.SendError(409, "a label named " + next.name + " already exists");
  next.update_time = NowTime();
  *label = next;
  ctx.SendEmpty(200);
}

void DeleteLabel(Ctx& ctx) {
  auto* label = PathLabel(ctx);
  if (!label || !MayChange(ctx, *label)) return;
  int64_t id = label->id;
  // The ID is removed from every artifact first, so none keeps a reference to a deleted label.
  for (auto& [aid, a] : ctx.store.artifacts) std::erase(a.label_ids, id);
  ctx.store.labels.erase(id);
  ctx.SendEmpty(200);
}

// Stores a label directly, without the checks of CreateLabel, and returns a reference to the
// stored entry so that the caller can still adjust it.
Label& AddLabel(Store& store, const std::string& name, const std::string& color, const std::string& description,
                int64_t offset) {
  Label l;
  l.id = store.NextId("label");
  l.name = name;
  l.color = color;
  l.description = description;
  l.creation_time = l.update_time = SeedTime(offset);
  return store.labels[l.id] = l;
}

}  // namespace

// The project label is added only if team-a already exists, so projects have to be seeded before
// this runs. Its scope and project are set through the returned reference, which changes the
// stored label.
void SeedLabels(Store& store) {
  AddLabel(store, "stable", "#48960C", "Released and supported", 5000);
  AddLabel(store, "qa", "#0095D3", "Under test", 5100);
  AddLabel(store, "deprecated", "#C92100", "Do not use for new work", 5200);
  if (auto* team = store.FindProjectByName("team-a")) {
    Label& l = AddLabel(store, "team-only", "#FFDC0B", "", 7500);
    l.scope = "p";
    l.project_id = team->id;
  }
}

// Changes are open to any signed-in user at route level because project owners may edit their own
// labels; MayChange makes the finer decision.
void RegisterLabels(Router& router) {
  router.Add("GET", "/labels", Access::kUser, ListLabels);
  router.Add("POST", "/labels", Access::kUser, CreateLabel);
  router.Add("GET", "/labels/{id}", Access::kUser, [](Ctx& ctx) {
    if (auto* l = PathLabel(ctx)) ctx.SendJson(200, LabelJson(*l));
  });
  router.Add("PUT", "/labels/{id}", Access::kUser, UpdateLabel);
  router.Add("DELETE", "/labels/{id}", Access::kUser, DeleteLabel);
}

}  // namespace skelda::devserver
