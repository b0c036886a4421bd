// `project list`: one page of projects, or every project (pages of 100) when the page size is 0.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/listing.hpp"
#include "core/log.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/project/list_view.hpp"

namespace skelda::cmd::project {

namespace {

// Lists projects in one of two ways, chosen by the page size in RunListProject. Size 0 goes to
// PrintAllProjects, which hands a page fetcher to PrintListing; any other size fetches a single
// page through Projects and prints it whole. Both ways take their visibility filter from IsPublic,
// which expects that the two visibility flags are not both set, so RunListProject refuses that
// pair first.
std::optional<bool> IsPublic(const ListOptions& opts) {
  // With --private alone this returns false, with --public alone true; with neither, the empty
  // value leaves projects of both kinds in.
  if (opts.private_only || opts.public_only) return opts.public_only;
  return std::nullopt;
}

// Every page, printed as it arrives.
Status PrintAllProjects(CommandEnv& ctx, const ListOptions& opts) {
  const auto now = ctx.Now();
  const Listing<sdk::models::Project> listing{
      .columns = ListProjectColumns(),
      .row = [now](const sdk::models::Project& p) { return std::optional(ProjectRow(p, now)); },
      .none_found = "No projects found",
      .progress = "Listing projects"};
  const ListFlags& f = opts.flags;
  return PrintListing<sdk::models::Project>(
      ctx, listing,
      [&](const auto& sink, const sdk::client::CallOptions& call) -> Status {
        SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
        return sdk::client::ListProjectPages(api, {.Name = f.name, .Q = f.q, .Sort = f.sort, .Public = IsPublic(opts)},
                                             sink, call);
      },
      [](const Error& e) { return cmd::WrapServerMsg("failed to get projects list", e); });
}

Result<std::vector<sdk::models::Project>> Projects(CommandEnv& ctx, const ListOptions& opts) {
  const auto is_public = IsPublic(opts);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  // "page" and "page_size" are always sent, the texts when not empty, "public" when asked for.
  const ListFlags& f = opts.flags;
  SKELDA_ASSIGN_OR_RETURN(
      auto page,
      sdk::client::ListProjects(
          api,
          {.Page = f.page, .PageSize = f.page_size, .Name = f.name, .Q = f.q, .Sort = f.sort, .Public = is_public}));
  return std::move(page.Payload);
}

}  // namespace

Status RunListProject(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  if (opts.private_only && opts.public_only) return Error("Cannot specify both --private and --public flags");
  if (opts.flags.page_size == 0) return PrintAllProjects(ctx, opts);
  SKELDA_ASSIGN_OR_RETURN(auto projects, Projects(ctx, opts), cmd::ServerWords{"failed to get projects list"});
  if (projects.empty() && ctx.format.empty()) {
    log::Info("No projects found");
    return Ok();
  }
  return PrintResult(ctx, projects, [&] { return ListProjects(ctx.io, projects); });
}

std::unique_ptr<cli::Command> ListProjectCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->Short("List projects").Args(cli::ArgRule::Exactly(0));
  AddListFlags(*cmd, opts->flags, 0, "Size of per page (0 to fetch all)")
      .StringFlag(&opts->flags.name, "name", 0, "", "Name of the project")
      .BoolFlag(&opts->private_only, "private", 0, false, "Show only private projects")
      .BoolFlag(&opts->public_only, "public", 0, false, "Show only public projects");
  cmd->Run(RunWith(opts, RunListProject));
  return cmd;
}

}  // namespace skelda::cmd::project
