// `project delete`: one deletion task per named project (or the one --project-id), reported
// together; without names, one project chosen from a list.
#include "cmd/skelda/root/project/project.hpp"

#include <charconv>
#include <mutex>
#include <thread>
#include <utility>

#include "api/project.hpp"
#include "prompt/project.hpp"
#include "utils/errors.hpp"

namespace skelda::root::project {

namespace {

// Deletes projects by name, by a single numeric ID, or by a choice from a prompt. Named and ID
// deletions go through a shared routine that starts one thread per target, collects the results
// under a lock, and reports after all threads have ended. The prompted deletion is a plain call
// with its own messages.
bool IsDecimal(const std::string& text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check rejects trailing text: "12a" parses as 12 but stops at the "a". The error check
  // rejects values beyond 64 bits, such as 9223372036854775808.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// What the tasks record, under one lock held only while a result is added.
struct Outcome {
  std::mutex mu;
  std::vector<std::string> deleted;                          // in the order the tasks finished
  std::vector<std::pair<std::string, std::string>> failed;  // name, server message
};

// Attempts every target even when others fail, then prints successes before failures. The result
// is an error if at least one target failed, so a mixed run still reports failure to the caller.
Status DeleteAll(const std::vector<std::string>& targets, bool force, bool use_id, IOStreams& io) {
  Outcome outcome;
  std::vector<std::thread> tasks;
  tasks.reserve(targets.size());
  // The lambdas hold references to outcome and to elements of targets, so both must outlive the
  // threads; the joins below ensure that. A name given twice gets two independent tasks.
  for (const auto& target : targets)
    tasks.emplace_back([&outcome, &target, force, use_id] {
      // An empty name would address the project collection itself: refused without a request.
      Status st = target.empty() ? Status(Error("project name cannot be empty"))
                                 : api::DeleteProject(target, force, use_id);
      // Taken only after the request has returned, so the deletions can overlap and just the
      // recording is serialized.
      std::lock_guard lock(outcome.mu);
      if (st) outcome.deleted.push_back(target);
      else outcome.failed.emplace_back(target, utils::ParseSkeldaErrorMsg(st.error()));
    });
  // After the last join no task can touch outcome, which is why the code below reads it without
  // the lock.
  for (auto& t : tasks) t.join();

  if (!outcome.deleted.empty()) {
    *io.out << "Successfully deleted projects:\n";
    for (const auto& name : outcome.deleted) *io.out << "  - " << name << "\n";
  }
  if (outcome.failed.empty()) return Ok();
  *io.out << "Failed to delete projects:\n";
  for (const auto& [name, message] : outcome.failed) *io.out << "  - " << name << ": " << message << "\n";
  // The names and reasons are already printed, so the error carries only the count: two failures
  // out of five targets give "failed to delete 2 project(s)".
  return Error("failed to delete " + std::to_string(outcome.failed.size()) + " project(s)");
}

}  // namespace

// Picks the mode: an ID excludes names and must be numeric, no names means asking the user, and
// otherwise all names are deleted together. The checks come before any request.
Status RunDeleteProject(const DeleteOptions& opts, IOStreams& io) {
  if (!opts.project_id.empty()) {
    if (!opts.names.empty()) return Error("--project-id cannot be used with additional arguments");
    if (!IsDecimal(opts.project_id)) return Error("--project-id must be a numeric value");
    // A single ID still goes through the shared routine, so it gets the same list-style report,
    // with the ID shown in place of a name.
    return DeleteAll({opts.project_id}, opts.force, /*use_id=*/true, io);
  }
  if (opts.names.empty()) {
    auto name = prompt::GetProjectNameFromUser(io);
    if (!name) return utils::WrapServerMsg("failed to get project name", name.error());
    // The prompt yields a name, so the use_id argument is left to its default here.
    if (auto deleted = api::DeleteProject(*name, opts.force); !deleted)
      return utils::WrapServerMsg("failed to delete project", deleted.error());
    *io.out << "Project '" << *name << "' deleted successfully\n";
    return Ok();
  }
  return DeleteAll(opts.names, opts.force, /*use_id=*/false, io);
}

std::unique_ptr<cli::Command> DeleteProjectCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete");
  cmd->Short("Delete project by name or ID")
      .Long("Delete project by name or ID. Multiple projects can be deleted by providing their names as arguments. "
            "If no arguments are provided, it will prompt for the project name. Use --project-id to specify the "
            "project ID for single project directly. The --force flag will delete all repositories and artifacts "
            "within the project.")
      .Example("skelda project delete [projectname1] [projectname2] or skelda project delete --project-id [projectid]")
      .Args(cli::ArgRule::Any());
  cmd->BoolFlag(&opts->force, "force", 0, false,
                "Forcefully delete all repositories, artifacts, and policies in the project. Use with extreme "
                "caution—this action is irreversible.")
      .StringFlag(&opts->project_id, "project-id", 0, "", "Specify project ID instead of project name");
  cmd->Run([opts](cli::Invocation& inv) {
    // Arguments exist only once the command line is parsed, so they are copied in at run time,
    // whereas the flags write straight into the shared options.
    opts->names = inv.args;
    return RunDeleteProject(*opts, inv.io);
  });
  return cmd;
}

}  // namespace skelda::root::project
