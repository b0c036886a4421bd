// `project config list`: a project's metadata as a key/value table, or the mapping with -o.
#include "cmd/skelda/project/config.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/project/config_list_view.hpp"

namespace skelda::cmd::project::config {

constexpr cmd::ServerWords kListMetadataFailed{"failed to list metadata"};

namespace {
constexpr const char* kListLong =
    "Display the configuration metadata of a Skelda project specified by its name or ID.\n"
    "\n"
    "If no project name or ID is provided as an argument, you will be prompted to select a project interactively.\n"
    "\n"
    "You can use the global flag '--output-format' to specify the output format, e.g. 'json' or 'yaml', for "
    "machine-readable output.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  # List configuration of project 'myproject' by name\n"
    "  skelda project config list myproject\n"
    "\n"
    "  # List configuration of project with ID '123'\n"
    "  skelda project config list 123\n"
    "\n"
    "  # Run interactively (prompt to select project)\n"
    "  skelda project config list\n"
    "\n"
    "  # List config in JSON format\n"
    "  skelda project config list myproject --output-format json\n";
}  // namespace

Status RunListConfig(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto ref, ProjectFromArgs(ctx, opts.args, opts.use_id, "failed to get project name"));
  const std::string& project = ref.name_or_id;
  const bool use_id = ref.use_id;
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListMetadataFailed);
  SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListProjectMetadatas(api, project, !use_id), kListMetadataFailed);
  return PrintResult(ctx, listed.Payload, [&] { return ListConfig(ctx.io, listed.Payload); });
}

std::unique_ptr<cli::Command> ListConfigCommand(std::shared_ptr<bool> use_id) {
  auto cmd = cli::NewCommand("list [project_name]");
  cmd->Short("List configuration of a Skelda project by name or ID").Long(kListLong).Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(lookup::Projects());
  cmd->Run([use_id](cli::Invocation& inv) {
    CommandEnv ctx = InvocationEnv(inv);
    return RunListConfig(ctx, {.args = inv.args, .use_id = *use_id});
  });
  return cmd;
}

}  // namespace skelda::cmd::project::config
