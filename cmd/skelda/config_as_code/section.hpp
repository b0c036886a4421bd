// One section of the configuration document (the global labels, the allowlist, the projects; and
// within a project its rules, webhooks, ...): how it is read from a document, read from the
// server, written by export, and compared into a plan. Each section lives in a file of its own and
// is listed once in sections.cpp; the document, the export and the plan only walk that list.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/project.hpp"

namespace YAML {
class Node;
}

namespace skelda::cmd::config_as_code {

using Json = nlohmann::ordered_json;
class Reader;
class Planner;

// What export and apply read of the server.
struct ReadScope {
  std::optional<std::vector<std::string>> projects;  // nullopt: every project
  bool missing_projects_fail = false;                // a named project that does not exist is an error
  bool skip_forbidden = false;  // what the login may not read (403) is left out, not an error (export)
};

// Where a section reads the server: a project's section gets its project, a top-level one none.
struct Source {
  const sdk::client::SkeldaAPI& api;
  const ReadScope& scope;
  const sdk::models::Project* project = nullptr;
};

// What export says on standard error besides the document.
struct Notes {
  std::vector<std::string> variables;      // the `${NAME}` placeholders it wrote for secrets
  std::vector<std::string> unrepresented;  // what the document cannot hold, each named
};

class Section {
 public:
  virtual ~Section() = default;
  // The key of the section in the document (or in a project).
  virtual std::string_view Key() const = 0;
  // The checked value of the section from a document; empty when invalid (every problem reported).
  virtual std::any Read(Reader& r, const YAML::Node& n, const std::string& place) const = 0;
  // What the server has.
  virtual Result<std::any> Fetch(const Source& src) const = 0;
  // What the server has, as a document value (every key filled in).
  virtual std::any Export(const std::any& have, Notes& notes) const = 0;
  // A document value as export writes it: keys in the documented order, secrets left out.
  virtual Json Write(const std::any& value) const = 0;
  // The JSON Schema of the section's value, every key with its type and a description; it takes
  // what Read takes (a text may be any scalar, a value may be a `${NAME}` variable).
  virtual Json Schema() const = 0;
  // Whether `--prune` can delete from the section (when the document's `prune:` list names it, or
  // by default for those in DefaultPruneReach).
  virtual bool Prunable() const { return false; }
  // Narrows what is read of the server to what the document's value names (its projects).
  virtual void Narrow(const std::any& /*value*/, ReadScope& /*scope*/) const {}
  // The changes that bring the server (`have`, null when its owner is being created) to `want`.
  virtual void Diff(const std::any& want, const std::any* have, Planner& plan) const = 0;
};

// A section with its own types: `Doc` is the document's value, `Have` the server's.
template <typename Doc, typename Have>
class SectionOf : public Section {
 public:
  std::any Read(Reader& r, const YAML::Node& n, const std::string& place) const final {
    std::optional<Doc> value = ReadDoc(r, n, place);
    if (!value) return {};
    return std::move(*value);
  }
  Result<std::any> Fetch(const Source& src) const final {
    SKELDA_ASSIGN_OR_RETURN(Have have, FetchHave(src));
    return std::any(std::move(have));
  }
  std::any Export(const std::any& have, Notes& notes) const final {
    return DocOf(std::any_cast<const Have&>(have), notes);
  }
  Json Write(const std::any& value) const final { return WriteDoc(std::any_cast<const Doc&>(value)); }
  void Narrow(const std::any& value, ReadScope& scope) const final {
    NarrowDoc(std::any_cast<const Doc&>(value), scope);
  }
  void Diff(const std::any& want, const std::any* have, Planner& plan) const final {
    DiffDoc(std::any_cast<const Doc&>(want), have ? &std::any_cast<const Have&>(*have) : nullptr, plan);
  }

 protected:
  virtual std::optional<Doc> ReadDoc(Reader& r, const YAML::Node& n, const std::string& place) const = 0;
  virtual Result<Have> FetchHave(const Source& src) const = 0;
  virtual Doc DocOf(const Have& have, Notes& notes) const = 0;
  virtual Json WriteDoc(const Doc& value) const = 0;
  virtual void DiffDoc(const Doc& want, const Have* have, Planner& plan) const = 0;
  virtual void NarrowDoc(const Doc& /*value*/, ReadScope& /*scope*/) const {}
};

// The variable export names for a secret, after its object ("REGISTRY", "docker hub", "SECRET":
// REGISTRY_DOCKER_HUB_SECRET), noted in `notes`.
std::string SecretVariable(Notes& notes, std::string_view kind, std::string_view object, std::string_view what);
// The JSON a section writes for such a variable: the writer makes it `${NAME}`, the one text whose
// `$` it does not double.
Json VariableJson(const std::string& name);

// Pieces of the JSON Schema the sections describe themselves with.
namespace schema {
Json Text(std::string description);
Json Bool(std::string description);
// Exactly one of `values` (or a variable).
Json OneOf(std::vector<std::string> values, std::string description);
// An object of exactly `properties`, of which `required` must be there.
Json Object(std::string description, Json properties, std::vector<std::string> required = {});
Json ListOf(Json item, std::string description);
}  // namespace schema

// Values of sections, each with the section it belongs to, in the order of the section list.
using Values = std::vector<std::pair<const Section*, std::any>>;
const std::any* Find(const Values& values, const Section& section);

// The top-level sections in document order (also the order changes are made in), and the
// sections of a project.
const std::vector<const Section*>& Sections();
const std::vector<const Section*>& ProjectSections();

}  // namespace skelda::cmd::config_as_code
