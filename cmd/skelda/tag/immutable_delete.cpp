// `tag immutable delete`: one rule of a project, given by its ID (after a confirmation on a
// terminal) or chosen from the project's rules.
#include "cmd/skelda/tag/immutable.hpp"

#include "cmd/skelda/lookup/immutable.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/parse.hpp"

namespace skelda::cmd::tag::immutable {

namespace {
constexpr char kFailure[] = "failed to delete immutable tag rules";
}  // namespace

Status RunDeleteImmutable(CommandEnv& ctx, const DeleteOptions& opts) {
  int64_t id = 0;
  if (opts.args.size() == 2) {
    // Checked before anything is asked or sent.
    if (!cmd::IsDecimal(opts.args[1]) || opts.args[1].size() > 18 || std::stoll(opts.args[1]) == 0)
      return Error("the rule ID must be a positive number, as `tag immutable list` shows it");
    id = std::stoll(opts.args[1]);
  }
  SKELDA_ASSIGN_OR_RETURN(auto project, RuleProjectName(ctx, opts.args));
  if (id == 0) {
    SKELDA_ASSIGN_OR_RETURN(id, GetImmutableTagRule(ctx, project));
  } else {
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes, "immutable rule " + std::to_string(id) + " of project " + cmd::QuotedNames({project})));
  }
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kFailure);
  auto deleted = lookup::DeleteImmutable(api, project, id);
  if (!deleted) {
    // The server's 404 names neither: a listing tells a missing project from a missing rule.
    if (deleted.error().Status() != 404) return Error::Wrap(kFailure, deleted.error());
    SKELDA_RETURN_IF_ERROR(sdk::client::ListImmuRules(api, project),
                           [&](const Error& e) { return Error::Wrap(kFailure, cmd::NotFoundAs(e, "project", project)); });
    return Error::Wrap(kFailure, cmd::NotFoundAs(deleted.error(), "immutable rule", std::to_string(id)));
  }
  Report(ctx.io, "immutable rule deleted successfully");
  return Ok();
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
