// `project delete`: one deletion task per named project (or the one --project-id), run side by
// side and reported together; without names, one project chosen from a list.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "cmd/skelda/run/side_by_side.hpp"
#include "core/escape.hpp"
#include "tui/progress.hpp"

namespace skelda::cmd::project {

namespace {

Status DeleteOne(CommandEnv& ctx, const std::string& target, bool force, bool use_id) {
  // An empty name would address the project collection itself: refused without a request.
  if (target.empty()) return Error("project name cannot be empty");
  tui::ProgressLine progress(ctx.io, "Deleting the repositories of " + target, "repositories");
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  return DeleteProject(api, target, force, use_id, [&](size_t done, size_t total) {
    progress.Update(static_cast<int64_t>(done), static_cast<int64_t>(total));
  });
}

// One of several deletions, counted by the caller.
Status DeleteQuietly(const CommandEnv& ctx, const std::string& target, bool force, bool use_id) {
  if (target.empty()) return Error("project name cannot be empty");
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  return DeleteProject(api, target, force, use_id);
}

// The forced deletion of one project counts its repositories; several count the projects.
Status DeleteAll(CommandEnv& ctx, const std::vector<std::string>& targets, bool force, bool use_id) {
  std::vector<Status> results;
  if (targets.size() == 1) {
    results.push_back(DeleteOne(ctx, targets[0], force, use_id));
  } else {
    tui::ProgressLine progress(ctx.io, "Deleting projects", "projects");
    progress.SetTotal(static_cast<int64_t>(targets.size()));
    results = cmd::RunSideBySide(ctx, targets.size(), [&](size_t i) -> Status {
      Status st = DeleteQuietly(ctx, targets[i], force, use_id);
      progress.Step();
      return st;
    });
  }
  size_t failed = 0;
  for (const Status& st : results) failed += st ? 0 : 1;
  if (failed < targets.size()) {
    *ctx.io.out << "Successfully deleted projects:\n";
    for (size_t i = 0; i < targets.size(); ++i)
      if (results[i]) *ctx.io.out << "  - " << targets[i] << "\n";
  }
  if (failed == 0) return Ok();
  *ctx.io.out << "Failed to delete projects:\n";
  for (size_t i = 0; i < targets.size(); ++i)
    if (!results[i])
      *ctx.io.out << "  - " << EscapeControl(targets[i]) << ": "
                  << EscapeControl(cmd::ParseSkeldaErrorMsg(results[i].error())) << "\n";
  return Error("failed to delete " + std::to_string(failed) + " project(s)");
}

// Only 1 takes the singular; 0 gives "0 repositories".
std::string Repositories(int64_t n) { return std::to_string(n) + (n == 1 ? " repository" : " repositories"); }

// What the deletion of `targets` removes, for the question: with --force also how many
// repositories each holds (left out for a project that cannot be looked up; its deletion fails).
std::string WhatGoes(const CommandEnv& ctx, const std::vector<std::string>& targets, bool force, bool use_id) {
  if (!force && !use_id) return cmd::NamedThings("project", "projects", targets);
  std::vector<std::optional<int64_t>> counts;
  if (force) {
    auto api = ctx.Api();
    for (const auto& target : targets) {
      std::optional<int64_t> count;
      if (api)
        if (auto got = sdk::client::GetProject(*api, target, !use_id); got) count = got->Payload.RepoCount;
      counts.push_back(count);
    }
  }
  if (targets.size() == 1) {
    std::string out = use_id ? "the project with ID " + targets[0] : "project " + cmd::QuotedNames(targets);
    if (force) out += counts[0] ? " and its " + Repositories(*counts[0]) : " and all its repositories";
    return out;
  }
  std::string out = "projects";
  for (size_t i = 0; i < targets.size(); ++i) {
    out += i == 0 ? " " : i + 1 == targets.size() ? " and " : ", ";
    out += cmd::QuotedNames({targets[i]});
    if (counts[i]) out += " (" + Repositories(*counts[i]) + ")";
  }
  return out + " with all their repositories";
}

}  // namespace

Status RunDeleteProject(CommandEnv& ctx, const DeleteOptions& opts) {
  if (!opts.project_id.empty()) {
    if (!opts.args.empty()) return Error("--project-id cannot be used with additional arguments");
    if (!cmd::IsDecimal(opts.project_id)) return Error("--project-id must be a numeric value");
    if (cmd::AsksFirst(ctx, opts.yes))
      SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, WhatGoes(ctx, {opts.project_id}, opts.force, true)));
    return DeleteAll(ctx, {opts.project_id}, opts.force, /*use_id=*/true);
  }
  if (opts.args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(auto name, lookup::GetProjectNameFromUser(ctx), cmd::ServerWords{"failed to get project name"});
    SKELDA_RETURN_IF_ERROR(DeleteOne(ctx, name, opts.force, /*use_id=*/false),
                           cmd::ServerWords{"failed to delete project"});
    *ctx.io.out << "Project '" << name << "' deleted successfully\n";
    return Ok();
  }
  if (cmd::AsksFirst(ctx, opts.yes))
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, WhatGoes(ctx, opts.args, opts.force, false)));
  return DeleteAll(ctx, opts.args, opts.force, /*use_id=*/false);
}

std::unique_ptr<cli::Command> DeleteProjectCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete [PROJECT_NAME]...");
  cmd->Short("Delete project by name or ID")
      .Long(
          "Delete project by name or ID. Multiple projects can be deleted by providing their names as arguments. "
          "If no arguments are provided, it will prompt for the project name. Use --project-id to specify the "
          "project ID for single project directly. The --force flag will delete all repositories and artifacts "
          "within the project.")
      .Example(
          "  skelda project delete team-a team-b\n  skelda project delete --project-id 12\n  skelda project delete "
          "team-a --force --yes")
      .Args(cli::ArgRule::Any());
  cmd->BoolFlag(&opts->force, "force", 0, false,
                "Forcefully delete all repositories, artifacts, and policies in the project. Use with extreme "
                "caution—this action is irreversible.")
      .StringFlag(&opts->project_id, "project-id", 0, "", "Specify project ID instead of project name");
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::EveryProject());
  cmd->Run(RunWith(opts, RunDeleteProject));
  return cmd;
}

}  // namespace skelda::cmd::project
