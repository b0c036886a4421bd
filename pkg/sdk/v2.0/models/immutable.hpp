// Immutable tag rule models: a rule with its repository and tag selectors.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Decoration "repoMatches"/"repoExcludes" (repositories) or "matches"/"excludes" (tags); the
// pattern is a comma-separated list of names or wildcard patterns.
struct ImmutableSelector {
  std::string Decoration;
  std::string Extras;
  std::string Kind;
  std::string Pattern;
  SKELDA_MODEL(ImmutableSelector,
               SKELDA_FIELD(Decoration, "decoration", kOmitEmpty),
               SKELDA_FIELD(Extras, "extras", kOmitEmpty),
               SKELDA_FIELD(Kind, "kind", kOmitEmpty),
               SKELDA_FIELD(Pattern, "pattern", kOmitEmpty))
};

struct ImmutableRule {
  std::string Action;
  bool Disabled = false;
  int64_t ID = 0;
  std::map<std::string, RawJson> Params;
  int64_t Priority = 0;
  std::map<std::string, std::vector<ImmutableSelector>> ScopeSelectors;  // "repository" → selectors
  List<ImmutableSelector> TagSelectors;
  std::string Template;
  SKELDA_MODEL(ImmutableRule,
               SKELDA_FIELD(Action, "action", kOmitEmpty),
               SKELDA_FIELD(Disabled, "disabled", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Params, "params", kOmitEmpty),
               SKELDA_FIELD(Priority, "priority", kOmitEmpty),
               SKELDA_FIELD(ScopeSelectors, "scope_selectors", kOmitEmpty),
               SKELDA_FIELD(TagSelectors, "tag_selectors"),
               SKELDA_FIELD(Template, "template", kOmitEmpty))
};

}  // namespace skelda::sdk::models
