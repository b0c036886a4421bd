// The JSON Schema of the document: its own keys here, each section's from the section.
#include "cmd/skelda/config_as_code/schema.hpp"

#include "cmd/skelda/config_as_code/section.hpp"

namespace skelda::cmd::config_as_code {

namespace schema {

namespace {
// A value the reader takes anywhere a text is: `${NAME}` is replaced before the value is checked.
constexpr const char* kVariable = "\\$\\{[A-Za-z_][A-Za-z0-9_]*\\}";
}  // namespace

Json Text(std::string description) {
  // Any scalar reads as its text (`name: 007` is the text "007").
  return Json{{"type", Json::array({"string", "number", "boolean"})}, {"description", std::move(description)}};
}

Json Bool(std::string description) {
  return Json{{"type", Json::array({"boolean", "string"})},
              {"pattern", std::string("^([Tt][Rr][Uu][Ee]|[Ff][Aa][Ll][Ss][Ee])$|") + kVariable},
              {"description", std::move(description)}};
}

Json OneOf(std::vector<std::string> values, std::string description) {
  Json alternatives = Json::array();
  for (const auto& v : values) alternatives.push_back(Json{{"const", v}});
  alternatives.push_back(Json{{"type", "string"}, {"pattern", kVariable}});
  return Json{{"anyOf", alternatives}, {"description", std::move(description)}};
}

Json Object(std::string description, Json properties, std::vector<std::string> required) {
  Json o{{"type", "object"},
         {"description", std::move(description)},
         {"properties", std::move(properties)},
         {"additionalProperties", false}};
  if (!required.empty()) o["required"] = required;
  return o;
}

Json ListOf(Json item, std::string description) {
  return Json{{"type", "array"}, {"items", std::move(item)}, {"description", std::move(description)}};
}

}  // namespace schema

Json DocumentSchema() {
  Json properties;
  properties["kind"] = Json{{"const", "SkeldaConfig"}, {"description", "Always SkeldaConfig."}};
  properties["version"] = Json{{"enum", Json::array({1, "1"})}, {"description", "Always 1."}};
  properties["server"] = Json{{"type", Json::array({"string", "null"})},
                              {"description", "The server export read; informative only, apply ignores it."}};
  std::vector<std::string> prunable;
  for (const auto* list : {&Sections(), &ProjectSections()})
    for (const Section* s : *list)
      if (s->Prunable() && std::find(prunable.begin(), prunable.end(), s->Key()) == prunable.end())
        prunable.emplace_back(s->Key());
  properties["prune"] = Json{{"type", "array"},
                             {"items", Json{{"enum", prunable}}},
                             {"uniqueItems", true},
                             {"description",
                              "The sections --prune deletes from; without the key: labels, immutable_rules and "
                              "webhooks."}};
  for (const Section* s : Sections()) properties[std::string(s->Key())] = s->Schema();
  Json doc = schema::Object(
      "A skelda configuration document (skelda-config(5)): the settings skelda apply brings a "
      "server to, and skelda export writes.",
      std::move(properties), {"kind", "version"});
  Json out{{"$schema", "https://json-schema.org/draft/2020-12/schema"}, {"title", "SkeldaConfig"}};
  out.update(doc);
  return out;
}

}  // namespace skelda::cmd::config_as_code
