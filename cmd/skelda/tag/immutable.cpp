// The `tag immutable` group command, how its subcommands find their project and the rule picker.
#include "cmd/skelda/tag/immutable.hpp"

#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/pick.hpp"
#include "cmd/skelda/tag/immutable_list_view.hpp"
#include "core/log.hpp"

namespace skelda::cmd::tag {

constexpr char kListImmutablilityRuleFailed[] = "failed to list immutablility rule";

namespace {
// Offers a project's immutable rules as lines of text and leads the chosen line back to a rule ID.
// GetImmutableTagRule lists the rules, has ImmutableRuleItems build labels and a text-to-ID map,
// and hands both to Pick. The map is keyed by the very text shown, so labels and keys must both
// come from the same formatter. The group command and the project lookup that its subcommands
// start with are here too.
std::string Key(const std::string& repos, const std::string& tags) { return "for the " + repos + ", tags " + tags; }
}  // namespace

// Keeps the rule that each label is also a key in ids. A rule 7 with repository text "repoMatches
// a" and tag texts "matches x" and "matches y" gets two keys, both leading to 7, and one label,
// "for the repoMatches a, tags matches y".
RuleItems ImmutableRuleItems(const std::vector<sdk::models::ImmutableRule>& rules) {
  RuleItems items;
  for (const auto& rule : rules) {
    const auto repos = RepositoryTexts(rule), tags = TagTexts(rule);
    for (const auto& r : repos)
      for (const auto& t : tags) items.ids[Key(r, t)] = rule.ID;
    const std::string label = Key(repos.empty() ? "" : repos.back(), tags.empty() ? "" : tags.back());
    // A rule without one kind of selector has no pair; its own label still leads to it.
    if (repos.empty() || tags.empty()) items.ids[label] = rule.ID;
    items.labels.push_back(label);
  }
  return items;
}

Result<int64_t> GetImmutableTagRule(const cmd::CommandEnv& ctx, const std::string& project_name) {
  static constexpr PickWords kWords{.what = "the immutable rule",
                                    .pass = "pass the rule ID as the second argument",
                                    .title = "Immutable Rule",
                                    .none_chosen = kNoImmutableRuleSelected,
                                    .none_chosen_kind = ErrorKind::kAborted,
                                    .none_listed = kNoImmutableRules,
                                    .none_listed_kind = ErrorKind::kNotFound};
  return Pick<int64_t>(ctx.io, kWords, [&]() -> Result<PickRecords<int64_t>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListImmutablilityRuleFailed);
    SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListAllImmuRules(api, project_name), [&](const Error& e) {
      return Error::Wrap(kListImmutablilityRuleFailed, cmd::NotFoundAs(e, "project", project_name));
    });
    // Each label leads to the rule its text names last (a later rule with the same text wins).
    const RuleItems items = ImmutableRuleItems(listed);
    return PickRecordsOf<int64_t>(items.labels, [&](const std::string& label) {
      return std::pair{label, items.ids.at(label)};
    });
  });
}

}  // namespace skelda::cmd::tag

namespace skelda::cmd::tag::immutable {

std::unique_ptr<cli::Command> Immutable() {
  auto cmd = cli::NewCommand("immutable");
  cmd->Short("Manage Immutability rules in the project")
      .Long("Manage Immutability rules in the project in Skelda")
      .Example("skelda tag immutable");
  cmd->Add(CreateImmutableCommand());
  cmd->Add(ListImmutableCommand());
  cmd->Add(DeleteImmutableCommand());
  return cmd;
}

Result<std::string> RuleProjectName(CommandEnv& ctx, const std::vector<std::string>& args) {
  SKELDA_ASSIGN_OR_RETURN(std::string name, lookup::ProjectNameFromArgs(ctx, args),
                          cmd::ServerWordsIfPicked{args.empty(), "failed to get project name"});
  return name;
}

}  // namespace skelda::cmd::tag::immutable
