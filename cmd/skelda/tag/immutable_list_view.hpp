// The immutable tag rule table: ID, the repository selectors, the tag selectors.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/immutable.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::tag {

// "<decoration> <pattern>" of every repository selector (every scope, in key order).
std::vector<std::string> RepositoryTexts(const sdk::models::ImmutableRule& rule);
// "<decoration> <pattern>" of every tag selector, in order.
std::vector<std::string> TagTexts(const sdk::models::ImmutableRule& rule);

std::vector<tui::tablelist::Column> ListImmuRulesColumns();
std::vector<tui::tablelist::Row> ListImmuRulesRows(const std::vector<sdk::models::ImmutableRule>& rules);

// Draws the table once, one row per rule in order.
Status ListImmuRules(IOStreams& io, const std::vector<sdk::models::ImmutableRule>& rules);

}  // namespace skelda::cmd::tag
