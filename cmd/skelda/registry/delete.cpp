// `registry delete`: one deletion task per named registry, run side by side; the first failure
// is the command's error and every later one is shown as an "Error: " line.
#include "cmd/skelda/registry/registry.hpp"

#include "core/escape.hpp"
#include "core/log.hpp"
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/side_by_side.hpp"
#include "tui/progress.hpp"

namespace skelda::cmd::registry {

namespace {

constexpr char kRegistryDeleted[] = "registry deleted successfully";

// Deletes one picked registry or all the named ones. RunDeleteRegistry turns names into ids, asks
// for confirmation, lets RunSideBySide call DeleteOne for each id and then sorts the returned
// statuses into the command's error and printed lines. This helper puts the common prefix on the
// returned error.
Error DeleteFailure(const Error& cause) { return Error::Wrap("failed to delete registry", cause); }

Status DeleteOne(const CommandEnv& ctx, int64_t id) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteRegistry(api, id));
  return Ok();
}

}  // namespace

Status RunDeleteRegistry(CommandEnv& ctx, const DeleteOptions& opts) {
  if (opts.args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(auto id, GetRegistryIdFromUser(ctx));
    SKELDA_RETURN_IF_ERROR(DeleteOne(ctx, id), DeleteFailure);
    Report(ctx.io, kRegistryDeleted);
    return Ok();
  }
  // Every name is resolved before the first deletion, so an unknown name deletes nothing.
  std::vector<int64_t> ids;
  ids.reserve(opts.args.size());
  for (const auto& name : opts.args) {
    SKELDA_ASSIGN_OR_RETURN(auto id, ResolveRegistryId(ctx, name, "failed to get registry id"));
    ids.push_back(id);
  }
  SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, cmd::NamedThings("registry", "registries", opts.args)));
  std::vector<Status> results;
  {
    tui::ProgressLine progress(ctx.io, "Deleting registries", "registries");
    progress.SetTotal(static_cast<int64_t>(ids.size()));
    results = cmd::RunSideBySide(ctx, ids.size(), [&](size_t i) {
      Status st = DeleteOne(ctx, ids[i]);
      progress.Step();
      return st;
    });
  }
  std::optional<Error> first;
  for (auto& st : results) {
    if (st) {
      Report(ctx.io, kRegistryDeleted);
      continue;
    }
    if (!first) first = st.error();
    else *ctx.io.err << "Error: " << EscapeControl(st.error().Text()) << "\n";
  }
  if (first) return DeleteFailure(*first);
  return Ok();
}

std::unique_ptr<cli::Command> DeleteRegistryCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete [REGISTRY_NAME|ID]...");
  cmd->Short("delete registry by name or id")
      .Example("  skelda registry delete quay\n  skelda registry delete quay ghcr 7 --yes")
      .Args(cli::ArgRule::MinimumN(0));
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::EveryRegistry());
  cmd->Run(RunWith(opts, RunDeleteRegistry));
  return cmd;
}

}  // namespace skelda::cmd::registry
