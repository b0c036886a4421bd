// `tag immutable create`: the form, preset from the flags (without a terminal, the flags alone).
#include "cmd/skelda/tag/immutable.hpp"

#include "core/log.hpp"

namespace skelda::cmd::tag::immutable {

constexpr char kCreateImmutableTagRuleFailed[] = "failed to create immutable tag rule";

Status RunCreateImmutable(CommandEnv& ctx, const CreateOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto project, RuleProjectName(ctx, opts.args));
  CreateView view = opts.values;
  if (ctx.io.Interactive()) {
    SKELDA_TRY(CreateImmutableView(ctx.io, view));
  } else {
    const bool all_given = !view.scope_selectors.decoration.empty() && !view.scope_selectors.pattern.empty() &&
                           !view.tag_selectors.decoration.empty() && !view.tag_selectors.pattern.empty();
    if (!all_given) return ctx.io.NeedTerminal("the immutable rule's values", kCreateFlags);
    SKELDA_TRY(ValidateCreate(view));
  }
  // One repository selector and one tag selector, nothing else.
  sdk::models::ImmutableRule rule;
  rule.ScopeSelectors["repository"] = {{.Decoration = view.scope_selectors.decoration,
                                        .Pattern = view.scope_selectors.pattern}};
  rule.TagSelectors.push_back({.Decoration = view.tag_selectors.decoration, .Pattern = view.tag_selectors.pattern});
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kCreateImmutableTagRuleFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateImmuRule(api, project, rule), kCreateImmutableTagRuleFailed);
  Report(ctx.io, "Added Tag Immutability Rule");
  return Ok();
}

std::unique_ptr<cli::Command> CreateImmutableCommand() {
  auto opts = std::make_shared<CreateOptions>();
  auto cmd = cli::NewCommand("create [PROJECT_NAME]");
  cmd->Short("create immutable tag rule")
      .Long("create immutable tag rule to the project in skelda")
      .Example(
          "  skelda tag immutable create library --repo-decoration repoMatches --repo-list \"**\" \\\n"
          "    --tag-decoration matches --tag-list \"v*\"")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&opts->values.scope_selectors.decoration, "repo-decoration", 0, "",
                  "repository which either apply or exclude from the rule")
      .StringFlag(&opts->values.scope_selectors.pattern, "repo-list", 0, "",
                  "list of repository to which to either apply or exclude from the rule")
      .StringFlag(&opts->values.tag_selectors.decoration, "tag-decoration", 0, "",
                  "tags which either apply or exclude from the rule")
      .StringFlag(&opts->values.tag_selectors.pattern, "tag-list", 0, "",
                  "list of tags to which to either apply or exclude from the rule");
  cmd->Run(RunWith(opts, RunCreateImmutable));
  return cmd;
}

}  // namespace skelda::cmd::tag::immutable
