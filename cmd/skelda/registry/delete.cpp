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

Error DeleteFailure(const Error& cause) { return Error::Wrap("failed to delete registry", cause); }

Status DeleteOne(const CommandEnv& ctx, int64_t id) {
  auto api = ctx.Api();
  if (!api) return api.error();
  if (auto deleted = sdk::client::DeleteRegistry(*api, id); !deleted) return deleted.error();
  log::Info("registry deleted successfully");
  return Ok();
}

}  // namespace

Status RunDeleteRegistry(CommandEnv& ctx, const DeleteOptions& opts) {
  if (opts.args.empty()) {
    auto id = GetRegistryIdFromUser(ctx);
    if (!id) return id.error();
    if (Status deleted = DeleteOne(ctx, *id); !deleted) return DeleteFailure(deleted.error());
    return Ok();
  }
  // Every name is resolved before the first deletion, so an unknown name deletes nothing.
  std::vector<int64_t> ids;
  ids.reserve(opts.args.size());
  for (const auto& name : opts.args) {
    auto id = ResolveRegistryId(ctx, name, "failed to get registry id");
    if (!id) return id.error();
    ids.push_back(*id);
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
    if (st) continue;
    if (!first) first = st.error();
    else *ctx.io.err << "Error: " << EscapeControl(st.error().Text()) << "\n";
  }
  if (first) return DeleteFailure(*first);
  return Ok();
}

std::unique_ptr<cli::Command> DeleteRegistryCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete");
  cmd->Short("delete registry by name or id")
      .Example("skelda registry delete [registryname]")
      .Args(cli::ArgRule::MinimumN(0));
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::EveryRegistry());
  cmd->Run(RunWith(opts, RunDeleteRegistry));
  return cmd;
}

}  // namespace skelda::cmd::registry
