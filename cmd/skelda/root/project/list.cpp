// `project list`: one page of projects, or every project (pages of 100) when the page size is 0.
#include "cmd/skelda/root/project/project.hpp"

#include "api/project.hpp"
#include "utils/errors.hpp"
#include "core/log.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/project/list/list.hpp"

namespace skelda::root::project {

namespace {

// Lists projects, either one page or all of them, optionally limited to public or private ones.
// The run function validates the flags, fills one vector from whichever fetch applies, and prints
// it in the chosen format or as a table. Visibility has three states, public, private and
// unfiltered, and both fetch paths have to keep them apart.
Result<api::ListProjectsOK> ListPage(const ListOptions& opts, const api::ListFlags& flags) {
  if (opts.private_only || opts.public_only) {
    // The caller's flags are const, so the filter is set on a copy. The two switches exclude each
    // other, so public_only being false here means private only.
    api::ListFlags f = flags;
    f.Public = opts.public_only;
    return api::ListProject(f);
  }
  return api::ListAllProjects(flags);
}

}  // namespace

Status RunListProject(const ListOptions& opts, IOStreams& io) {
  // A size of 100 is accepted and 101 is refused before a request is made.
  if (opts.flags.PageSize > 100) return Error("page size should be less than or equal to 100");
  if (opts.private_only && opts.public_only) return Error("Cannot specify both --private and --public flags");

  std::vector<sdk::models::Project> projects;
  if (opts.flags.PageSize != 0) {
    auto page = ListPage(opts, opts.flags);
    if (!page) return utils::WrapServerMsg("failed to get projects list", page.error());
    projects = std::move(page->Payload);
  } else {
    // Left empty when neither switch is given, which means no filter; --private sets it to false
    // and --public to true.
    std::optional<bool> is_public;
    if (opts.private_only || opts.public_only) is_public = opts.public_only;
    auto all = api::ListEveryProject(opts.flags, is_public);
    if (!all) return utils::WrapServerMsg("failed to get projects list", all.error());
    projects = std::move(*all);
  }

  // Tested before the output format, so an empty result gives only a log message and success,
  // whatever format was asked for.
  if (projects.empty()) {
    log::Info("No projects found");
    return Ok();
  }
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(projects, format, io);
  views::project::ListProjects(io, projects);
  return Ok();
}

// The flags are bound to fields inside the shared options, and the run lambda's copy of the
// pointer keeps those fields alive until parsing and running are done. The page size defaults to
// 0, so a plain `project list` fetches everything.
std::unique_ptr<cli::Command> ListProjectCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("list");
  cmd->Short("List projects").Args(cli::ArgRule::Exactly(0));
  cmd->StringFlag(&f.Name, "name", 0, "", "Name of the project")
      .Int64Flag(&f.Page, "page", 0, 1, "Page number")
      .Int64Flag(&f.PageSize, "page-size", 0, 0, "Size of per page (0 to fetch all)")
      .BoolFlag(&opts->private_only, "private", 0, false, "Show only private projects")
      .BoolFlag(&opts->public_only, "public", 0, false, "Show only public projects")
      .StringFlag(&f.Q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&f.Sort, "sort", 0, "", "Sort the resource list in ascending or descending order");
  cmd->Run([opts](cli::Invocation& inv) { return RunListProject(*opts, inv.io); });
  return cmd;
}

}  // namespace skelda::root::project
