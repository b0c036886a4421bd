// The immutable tag rule selection list.
#include "cmd/skelda/tag/immutable_picker_view.hpp"

#include "tui/choice.hpp"
#include "cmd/skelda/tag/immutable_list_view.hpp"

namespace skelda::cmd::tag {

namespace {
// Turns rules into selectable labels and maps the chosen label back to a rule id.
// ImmutableRuleItems builds both the labels and the keys of the id map with Key, and ImmutableList
// depends on that match when it looks up the choice.
std::string Key(const std::string& repos, const std::string& tags) { return "for the " + repos + ", tags " + tags; }
}  // namespace

RuleItems ImmutableRuleItems(const std::vector<sdk::models::ImmutableRule>& rules) {
  RuleItems items;
  for (const auto& rule : rules) {
    const auto repos = RepositoryTexts(rule), tags = TagTexts(rule);
    for (const auto& r : repos)
      for (const auto& t : tags) items.ids[Key(r, t)] = rule.ID;
    // With repository texts A, B and tag texts x, y the map gets four pairs, while the label is B
    // with y, which is one of them.
    const std::string label = Key(repos.empty() ? "" : repos.back(), tags.empty() ? "" : tags.back());
    // A rule without one kind of selector has no pair; its own label still leads to it.
    if (repos.empty() || tags.empty()) items.ids[label] = rule.ID;
    items.labels.push_back(label);
  }
  return items;
}

Result<std::optional<int64_t>> ImmutableList(IOStreams& io, const std::vector<sdk::models::ImmutableRule>& rules) {
  const RuleItems items = ImmutableRuleItems(rules);
  auto choice = tui::selection::ChooseLabel(io, items.labels, "Immutable Rule");
  if (!choice) return choice.error();
  if (!*choice) return std::optional<int64_t>();
  auto it = items.ids.find(**choice);
  // An unknown label is reported like no choice, not as an error.
  if (it == items.ids.end()) return std::optional<int64_t>();
  return std::optional<int64_t>(it->second);
}

}  // namespace skelda::cmd::tag
