// The `labels` sections: the global labels, and a project's own labels; each matched by name.
#include <algorithm>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "sdk/v2.0/label.hpp"
#include "sdk/v2.0/project.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

struct LabelDoc {
  std::string name;
  std::optional<std::string> color;
  std::optional<std::string> description;
};

std::optional<LabelDoc> ReadLabel(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"name", "color", "description"})) return std::nullopt;
  if (!r.Has(n, place, "name")) return std::nullopt;
  auto name = r.Text(n["name"], place + ".name");
  if (!name) return std::nullopt;
  LabelDoc l{.name = *name};
  r.OptText(n, place, "color", l.color);
  r.OptText(n, place, "description", l.description);
  return l;
}

// The labels of one scope: the global ones, or those of the project a section is read for.
class Labels final : public SectionOf<std::vector<LabelDoc>, std::vector<models::Label>> {
 public:
  explicit Labels(bool of_project) : of_project_(of_project) {}

  std::string_view Key() const override { return "labels"; }
  Json Schema() const override {
    using namespace schema;
    return ListOf(Object("A label, matched by name.",
                         {{"name", Text("The label's name.")},
                          {"color", Text("Its colour, as \"#RRGGBB\".")},
                          {"description", Text("What it means.")}},
                         {"name"}),
                  of_project_ ? "The project's own labels." : "The global labels.");
  }
  bool Prunable() const override { return true; }

 protected:
  std::optional<std::vector<LabelDoc>> ReadDoc(Reader& r, const YAML::Node& n,
                                               const std::string& place) const override {
    return r.List<LabelDoc>(
        n, place, ReadLabel, [](const LabelDoc& l) { return l.name; }, "label name ");
  }

  Result<std::vector<models::Label>> FetchHave(const Source& src) const override {
    if (of_project_) {
      SKELDA_ASSIGN_OR_RETURN(auto labels,
                              client::ListAllLabels(src.api, {.ProjectID = src.project->ProjectID, .Scope = "p"}),
                              cmd::ServerWords{"failed to list the labels of project " + src.project->Name});
      return labels;
    }
    SKELDA_ASSIGN_OR_RETURN(auto labels, client::ListAllLabels(src.api, {.Scope = "g"}),
                            cmd::ServerWords{"failed to list labels"});
    return labels;
  }

  std::vector<LabelDoc> DocOf(const std::vector<models::Label>& have, Notes&) const override {
    std::vector<LabelDoc> out;
    for (const auto& l : have) out.push_back(LabelDoc{.name = l.Name, .color = l.Color, .description = l.Description});
    return out;
  }

  Json WriteDoc(const std::vector<LabelDoc>& value) const override {
    Json labels = Json::array();
    for (const auto& l : value) {
      Json o;
      o["name"] = l.name;
      if (l.color) o["color"] = *l.color;
      if (l.description) o["description"] = *l.description;
      labels.push_back(std::move(o));
    }
    return labels;
  }

  void DiffDoc(const std::vector<LabelDoc>& want, const std::vector<models::Label>* have_or_null,
               Planner& plan) const override {
    const auto& have = OrNone(have_or_null);
    for (const auto& l : want) {
      const auto* it = FindNamed(have, l.name);
      if (!it) {
        models::Label label;
        label.Name = l.name;
        label.Color = l.color.value_or("");
        label.Description = l.description.value_or("");
        label.Scope = of_project_ ? "p" : "g";
        // A project's label names its project by ID, which a project created by the same plan
        // has only once it is made.
        plan.Add('+', "label " + l.name, "",
                 [label, project = plan.Project()](const client::SkeldaAPI& api) mutable -> Status {
                   if (!project.empty()) {
                     SKELDA_ASSIGN_OR_RETURN(const auto p, client::GetProject(api, project, true));
                     label.ProjectID = p.Payload.ProjectID;
                   }
                   SKELDA_TRY(client::CreateLabel(api, label));
                   return Ok();
                 });
        continue;
      }
      Fields f;
      f.Compare("color", l.color, it->Color, Quoted);
      f.Compare("description", l.description, it->Description, Quoted);
      if (f.Empty()) continue;
      models::Label label = *it;
      label.Color = l.color.value_or(it->Color);
      label.Description = l.description.value_or(it->Description);
      plan.Add('~', "label " + l.name, f.Text(),
               Sends([label](const client::SkeldaAPI& api) { return client::UpdateLabel(api, label.ID, label); }));
    }
    DeleteUnlisted(plan, Key(), want, have, "label ", [](const models::Label& h) {
      return Sends([id = h.ID](const client::SkeldaAPI& api) { return client::DeleteLabel(api, id); });
    });
  }

 private:
  bool of_project_;
};

}  // namespace

const Section& LabelsSection() {
  static const Labels section(false);
  return section;
}

const Section& ProjectLabelsSection() {
  static const Labels section(true);
  return section;
}

}  // namespace skelda::cmd::config_as_code
