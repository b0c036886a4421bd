// The immutable tag rule table.
#include "cmd/skelda/tag/immutable_list_view.hpp"

namespace skelda::cmd::tag {

namespace tablelist = tui::tablelist;
namespace models = sdk::models;

namespace {
// Turns immutable rules into text for the table, one row per rule. RepositoryTexts and TagTexts
// give one text per selector, which the row builder joins into a single cell; the rule picker uses
// the same texts for its labels, so a change of format shows in both.
std::string SelectorText(const models::ImmutableSelector& s) { return s.Decoration + " " + s.Pattern; }

// "matches a" and "excludes b" become "matches a excludes b"; no texts give an empty cell.
std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) {
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}
}  // namespace

// Selectors of all scopes are gathered in the map's order, whatever the scope key is, and the key
// itself is dropped.
std::vector<std::string> RepositoryTexts(const models::ImmutableRule& rule) {
  std::vector<std::string> texts;
  for (const auto& [scope, selectors] : rule.ScopeSelectors)
    for (const auto& s : selectors) texts.push_back(SelectorText(s));
  return texts;
}

std::vector<std::string> TagTexts(const models::ImmutableRule& rule) {
  std::vector<std::string> texts;
  for (const auto& s : rule.TagSelectors) texts.push_back(SelectorText(s));
  return texts;
}

std::vector<tablelist::Column> ListImmuRulesColumns() { return {{"ID", 12}, {"Repository", 30}, {"Tag", 30}}; }

std::vector<tablelist::Row> ListImmuRulesRows(const std::vector<models::ImmutableRule>& rules) {
  std::vector<tablelist::Row> rows;
  rows.reserve(rules.size());
  // The cells must stay in the order of ListImmuRulesColumns.
  for (const auto& r : rules) rows.push_back({std::to_string(r.ID), Joined(RepositoryTexts(r)), Joined(TagTexts(r))});
  return rows;
}

Status ListImmuRules(IOStreams& io, const std::vector<models::ImmutableRule>& rules) {
  return tablelist::ListTable(io, ListImmuRulesColumns(), ListImmuRulesRows(rules));
}

}  // namespace skelda::cmd::tag
