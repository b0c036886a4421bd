// `artifact list`: the artifacts of a repository as a table, or the whole result with -o.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/artifact/list_view.hpp"

namespace skelda::cmd::artifact {

constexpr char kListArtifactsFailed[] = "failed to list artifacts";

Status RunListArtifact(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  SKELDA_ASSIGN_OR_RETURN(auto target, lookup::ProjectRepoFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListArtifactsFailed);
  const ListFlags& f = opts.flags;
  SKELDA_ASSIGN_OR_RETURN(auto listed,
                          sdk::client::ListArtifacts(api, target.project, target.repo,
                                                     {.Page = f.page, .PageSize = f.page_size, .Q = f.q, .Sort = f.sort},
                                                     {.with_scan_overview = true}),
                          kListArtifactsFailed);
  SKELDA_TRY(PrintResult(ctx, listed, [&] { return ListArtifacts(ctx.io, listed.Payload); }));
  TellMoreRows(ctx.io, f, listed.Payload.size(), listed.XTotalCount, "artifacts");
  return Ok();
}

std::unique_ptr<cli::Command> ListArtifactCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list [PROJECT/REPOSITORY]");
  cmd->Short("List container artifacts (images, charts, etc.) in a Skelda repository with metadata")
      .Long(
          "List all artifacts (e.g., container images, charts) within a given Skelda repository. \n"
          "Supports optional project/repository input in the form <project>/<repository>. \n"
          "Displays key artifact metadata including tags, digest, type, size, vulnerability count, and push "
          "time.\n\n"
          "Examples:\n"
          "  skelda artifact list                # Interactive prompt for project and repository\n"
          "  skelda artifact list library/nginx # Directly list artifacts in the nginx repo under 'library' "
          "project\n\n"
          "Supports pagination, search queries, and sorting using flags.")
      .Args(cli::ArgRule::MaximumN(1));
  auto& f = opts->flags;
  cmd->Int64Flag(&f.page, "page", 'p', 1, "Page number")
      .Int64Flag(&f.page_size, "page-size", 'n', 10, "Size of per page")
      .StringFlag(&f.q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&f.sort, "sort", 's', "", "Sort the resource list in ascending or descending order");
  cmd->ArgCompletions(lookup::ProjectRepos());
  cmd->Run(RunWith(opts, RunListArtifact));
  return cmd;
}

}  // namespace skelda::cmd::artifact
