// `tag immutable list`: a project's rules as a table, or the whole result with -o.
#include "cmd/skelda/tag/immutable.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/tag/immutable_list_view.hpp"

namespace skelda::cmd::tag::immutable {

constexpr char kListImmutablilityRuleFailed[] = "failed to list immutablility rule";

namespace {
// Shows a project's immutable rules as a table or as formatted output. RunListImmutable finds the
// project, sends one listing request and gives the response to PrintResult, together with a
// callback that draws the table. ListImmutableCommand sets up the command line around it.
constexpr char kLong[] =
    "Retrieve and display a list of immutable tag rules configured for a specified project in Skelda. \n"
    "Immutable tag rules prevent specific tags from being deleted or overwritten, ensuring better security and "
    "compliance.\n"
    "You can specify the project name as an argument or, if omitted, you will be prompted to select one "
    "interactively.";
constexpr char kExample[] =
    "  \n"
    "  # List immutable tag rules for a specific project  \n"
    "  skelda tag immutable list my-project  \n"
    "\n"
    "  # List immutable tag rules interactively (if no project name is provided)  \n"
    "  skelda tag immutable list  \n"
    "  ";
}  // namespace

Status RunListImmutable(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto project, RuleProjectName(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListImmutablilityRuleFailed);
  // No paging parameters: the server's first page.
  SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListImmuRules(api, project), [&](const Error& e) {
    return Error::Wrap(kListImmutablilityRuleFailed, cmd::NotFoundAs(e, "project", project));
  });
  return PrintResult(ctx, listed, [&]() -> Status {
    if (listed.Payload.empty()) {
      *ctx.io.out << "No immutable tag rules found.\n";
      return Ok();
    }
    return ListImmuRules(ctx.io, listed.Payload);
  });
}

std::unique_ptr<cli::Command> ListImmutableCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list [PROJECT_NAME]");
  cmd->Short("Display all immutable tag rules for a project")
      .Long(kLong)
      .Example(kExample)
      .Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(lookup::Projects());
  cmd->Run(RunWith(opts, RunListImmutable));
  return cmd;
}

}  // namespace skelda::cmd::tag::immutable
