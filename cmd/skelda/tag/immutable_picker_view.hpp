// The immutable tag rule selection list: "for the <repositories>, tags <tags>" per rule;
// delivers the chosen rule's id.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::tag {

struct RuleItems {
  std::vector<std::string> labels;     // one per rule, in order
  std::map<std::string, int64_t> ids;  // every repository × tag text of every rule; the later rule wins
};
// A rule's label pairs its last repository text with its last tag text (an empty text where it
// has no selector of that kind).
RuleItems ImmutableRuleItems(const std::vector<sdk::models::ImmutableRule>& rules);

// The id of the chosen rule, nothing when none was chosen. A list that cannot run is an already
// reported error.
Result<std::optional<int64_t>> ImmutableList(IOStreams& io, const std::vector<sdk::models::ImmutableRule>& rules);

}  // namespace skelda::cmd::tag
