// The `artifact` command group: list, view, delete and scan the artifacts of a repository; its
// `tags` and `label` subgroups.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/artifact.hpp"

namespace skelda::cmd::artifact {

// Project, repository inside it, and the reference (tag or digest) as typed or chosen.
using ArtifactAddress = cmd::ProjectRepoReference;

std::unique_ptr<cli::Command> Artifact();
std::unique_ptr<cli::Command> ListArtifactCommand();
std::unique_ptr<cli::Command> ViewArtifactCommand();
std::unique_ptr<cli::Command> DeleteArtifactCommand();
std::unique_ptr<cli::Command> ScanArtifactCommand();
std::unique_ptr<cli::Command> TagsCmd();
std::unique_ptr<cli::Command> LabelCmd();

struct ListOptions {
  std::vector<std::string> args;  // none (chosen from lists) or PROJECT/REPOSITORY
  cmd::ListFlags flags;           // page, page size, query and sort
};
Status RunListArtifact(CommandEnv& ctx, const ListOptions& opts);

// Commands on one artifact: the address first (PROJECT/REPOSITORY:TAG or PROJECT/REPOSITORY@DIGEST,
// else chosen from lists), then what the command takes (a tag name, a label name).
struct ArtifactOptions {
  std::vector<std::string> args;
  bool yes = false;  // deletions: do not ask on a terminal
};
Status RunViewArtifact(CommandEnv& ctx, const ArtifactOptions& opts);
Status RunDeleteArtifact(CommandEnv& ctx, const ArtifactOptions& opts);

Status RunStopScan(CommandEnv& ctx, const ArtifactOptions& opts);

// `artifact scan start`: the address, and with --wait the wait for the scan's end (a poll every
// --interval, at most --timeout in all) and the gate on its findings (--fail-on).
struct ScanOptions {
  std::vector<std::string> args;
  bool wait = false;
  std::string interval = "2s";
  std::string timeout = "10m";
  std::string fail_on;            // "", low, medium, high or critical (any case)
  std::set<std::string> changed;  // the wait's flags given on the command line
};
Status RunStartScan(CommandEnv& ctx, const ScanOptions& opts);
Status RunListTags(CommandEnv& ctx, const ArtifactOptions& opts);
Status RunCreateTag(CommandEnv& ctx, const ArtifactOptions& opts);
Status RunDeleteTag(CommandEnv& ctx, const ArtifactOptions& opts);
Status RunAddArtifactLabel(CommandEnv& ctx, const ArtifactOptions& opts);
Status RunDeleteArtifactLabel(CommandEnv& ctx, const ArtifactOptions& opts);
Status RunListArtifactLabels(CommandEnv& ctx, const ArtifactOptions& opts);

// The artifact address: split from the first argument ("failed to parse
// project/repo/reference: ..."; an empty reference is "Invalid artifact reference format: ARG"),
// else chosen: project, repository, then artifact (its digest).
Result<ArtifactAddress> AddressFromArgs(CommandEnv& ctx, const std::vector<std::string>& args);

inline constexpr char kNoArtifactSelected[] = "no artifact selected";
inline constexpr char kNoTagSelected[] = "no tag selected";

// The full digest of the chosen artifact of one listing request (page and page size 0: the
// server's first page). Without a terminal it fails before any request; a failed listing is
// "failed to list artifacts: <server message>"; leaving without a choice is
// "no artifact selected".
Result<std::string> GetReferenceFromUser(const CommandEnv& ctx, const std::string& repo_name,
                                         const std::string& project_name);

// The chosen tag name of the artifact; a failed listing is "failed to list tags: <server
// message>", leaving without a choice "no tag selected".
Result<std::string> GetTagFromUser(const CommandEnv& ctx, const std::string& repo_name, const std::string& project_name,
                                   const std::string& reference);

// "p/r@ref", as the success and no-label messages name an artifact.
std::string AddressText(const ArtifactAddress& a);

// The sdk's reference of an address.
inline sdk::client::ArtifactRef RefOf(const ArtifactAddress& a) {
  return {.project = a.project, .repository = a.repo, .reference = a.reference};
}

// A change of an artifact: "<failure>: <error>" logged on failure, `success` reported (Report) on
// success; returns the change's status.
template <typename R>
Status Logged(const IOStreams& io, const Result<R>& done, const char* failure, const std::string& success) {
  if (!done) {
    log::Error("{}: {}", failure, done.error().Text());
    return done.error();
  }
  ReportLine(io, success);
  return Ok();
}

// The artifact's tags; a failure is logged as "Failed to list tags: <error>" and returned.
Result<sdk::client::ListResponse<sdk::models::Tag>> ListTagsOf(const CommandEnv& ctx, const ArtifactAddress& address);

}  // namespace skelda::cmd::artifact
