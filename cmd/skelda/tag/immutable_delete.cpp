// `tag immutable delete`: one rule of a project, given by its ID (after a confirmation on a
// terminal) or chosen from the project's rules.
#include "cmd/skelda/tag/immutable.hpp"

#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/parse.hpp"

namespace skelda::cmd::tag::immutable {

namespace {
constexpr char kFailure[] = "failed to delete immutable tag rules";
}  // namespace

Status RunDeleteImmutable(Context& ctx, const DeleteOptions& opts) {
  int64_t id = 0;
  if (opts.args.size() == 2) {
    // Checked before anything is asked or sent.
    if (!cmd::IsDecimal(opts.args[1]) || opts.args[1].size() > 18 || std::stoll(opts.args[1]) == 0)
      return Error("the rule ID must be a positive number, as `tag immutable list` shows it");
    id = std::stoll(opts.args[1]);
  }
  auto project = RuleProjectName(ctx, opts.args);
  if (!project) return project.error();
  if (id == 0) {
    auto picked = GetImmutableTagRule(ctx, *project);
    if (!picked) return picked.error();
    id = *picked;
  } else {
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes, "immutable rule " + std::to_string(id) + " of project " + cmd::QuotedNames({*project})));
  }
  auto api = ctx.Api();
  if (!api) return Error::Wrap(kFailure, api.error());
  auto deleted = DeleteImmutable(*api, *project, id);
  if (deleted) return Ok();
  // The server's 404 names neither: a listing tells a missing project from a missing rule.
  if (deleted.error().Status() == 404) {
    auto listed = sdk::client::ListImmuRules(*api, *project);
    if (!listed) return Error::Wrap(kFailure, cmd::NotFoundAs(listed.error(), "project", *project));
    return Error::Wrap(kFailure, cmd::NotFoundAs(deleted.error(), "immutable rule", std::to_string(id)));
  }
  return Error::Wrap(kFailure, deleted.error());
}

std::unique_ptr<cli::Command> DeleteImmutableCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete [PROJECT_NAME [RULE_ID]]");
  cmd->Short("delete immutable rule")
      .Long(
          "Delete an immutable tag rule of a project: the rule with the given ID (as `tag immutable list` "
          "shows it), or, without one, the rule chosen from the project's rules on a terminal.")
      .Example("  skelda tag immutable delete library 3\n  skelda tag immutable delete library 3 --yes")
      .Args(cli::ArgRule::MaximumN(2));
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->Run(RunWith(opts, RunDeleteImmutable));
  return cmd;
}

}  // namespace skelda::cmd::tag::immutable
