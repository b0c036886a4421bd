// `export` and `apply`: the command builders and their bodies.
#include "cmd/skelda/config_as_code/commands.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/state.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/output.hpp"

namespace skelda::cmd::config_as_code {

namespace {

Result<const sdk::client::SkeldaAPI*> Api(CommandEnv& ctx) {
  const auto& client = ctx.client.Get();
  if (!client) return client.error();
  return client->get();
}

Result<std::string> ReadInput(CommandEnv& ctx, const std::string& file) {
  if (file == "-") {
    std::string text((std::istreambuf_iterator<char>(*ctx.io.in)), std::istreambuf_iterator<char>());
    return text;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error("cannot read " + file, ErrorKind::kNotFound);
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return Error("cannot read " + file);
  return text.str();
}

// What apply reads of the server: the global sections the document has, and its projects.
ReadScope ScopeOf(const Document& doc) {
  ReadScope scope;
  scope.labels = doc.labels.has_value();
  scope.allowlist = doc.cve_allowlist.has_value();
  scope.projects.emplace();
  if (doc.projects)
    for (const auto& p : *doc.projects) scope.projects->push_back(p.name);
  return scope;
}

}  // namespace

Status RunExport(CommandEnv& ctx, const ExportOptions& opts) {
  if (!ctx.format.empty() && ctx.format != "json" && ctx.format != "yaml")
    return Error("unsupported output format " + ctx.format + " (json or yaml)");
  auto api = Api(ctx);
  if (!api) return api.error();
  ReadScope scope;
  if (opts.projects.empty()) {
    scope.labels = scope.allowlist = true;
  } else {
    scope.projects = opts.projects;
    scope.missing_projects_fail = true;
  }
  auto state = ReadServer(**api, scope);
  if (!state) return Error::Wrap("failed to export", state.error());
  Document doc = StateDocument(*state);
  doc.server = (*api)->Scheme() + "://" + (*api)->Host();
  if (ctx.format == "json") {
    cmd::PrintPayloadInJSONFormat(DocumentJson(doc), ctx.io);
    return Ok();
  }
  *ctx.io.out << DocumentYaml(doc) << std::flush;
  return Ok();
}

Status RunApply(CommandEnv& ctx, const ApplyOptions& opts) {
  if (opts.file.empty()) return Error("no document given: pass -f FILE (- for standard input)");
  auto text = ReadInput(ctx, opts.file);
  if (!text) return text.error();
  auto doc = ParseDocument(*text, opts.env ? opts.env : LookupIn(ctx.env));
  if (!doc) {
    std::string lines = doc.error().Text();
    for (size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 3) lines.replace(at, 1, "\n  ");
    const std::string name = opts.file == "-" ? "(standard input)" : opts.file;
    return Error("invalid document " + name + ":\n  " + lines);
  }
  auto api = Api(ctx);
  if (!api) return api.error();
  auto state = ReadServer(**api, ScopeOf(*doc));
  if (!state) return Error::Wrap("failed to read the server", state.error());

  const std::vector<Change> plan = MakePlan(*doc, *state, opts.prune);
  if (plan.empty()) {
    *ctx.io.out << "No changes.\n";
    return Ok();
  }
  for (const auto& c : plan) *ctx.io.out << c.Line() << "\n";
  *ctx.io.out << std::flush;
  if (opts.dry_run) return Ok();
  const std::string question = "Apply " + std::to_string(plan.size()) + (plan.size() == 1 ? " change" : " changes");
  SKELDA_TRY(cmd::ConfirmUnlessYes(ctx, opts.yes, question, "nothing changed"));

  std::vector<bool> made(plan.size(), false);
  size_t failed = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const Change& c = plan[i];
    if (c.needs >= 0 && !made[c.needs]) {
      ++failed;
      *ctx.io.err << c.Failed() << ": skipped, since " << plan[c.needs].what << " was not created\n";
      continue;
    }
    if (Status s = c.apply(**api); !s) {
      ++failed;
      *ctx.io.err << cmd::WrapServerMsg(c.Failed(), s.error()).Text() << "\n" << std::flush;
      continue;
    }
    made[i] = true;
    *ctx.io.out << c.Done() << "\n" << std::flush;
  }
  if (failed)
    return Error(std::to_string(failed) + " of " + std::to_string(plan.size()) +
                 (plan.size() == 1 ? " change" : " changes") + " not applied");
  return Ok();
}

std::unique_ptr<cli::Command> ExportCmd() {
  auto opts = std::make_shared<ExportOptions>();
  auto cmd = cli::NewCommand("export");
  cmd->Short("Write the server's settings as one configuration document")
      .Long(
          "Writes the global labels, the system CVE allowlist and every project with its public flag, storage "
          "limit, configuration, immutable tag rules and webhooks as one YAML document on standard output, in "
          "the format `skelda apply` reads (see skelda-config(5)). With '--output-format json' the same "
          "document is written as JSON.\n\nWith --project the document holds only those projects and leaves "
          "the global sections out. Secrets are never written: webhook auth headers are left out.")
      .Example(
          "  # Export the whole server\n  skelda export > registry.yaml\n\n  # Export two projects\n  skelda "
          "export --project library --project team-a")
      .Args(cli::ArgRule::None());
  cmd->StringSliceFlag(&opts->projects, "project", 0, {}, "Export only this project (repeatable)");
  cmd->Run(RunWith(opts, RunExport));
  return cmd;
}

std::unique_ptr<cli::Command> ApplyCmd() {
  auto opts = std::make_shared<ApplyOptions>();
  auto cmd = cli::NewCommand("apply");
  cmd->Short("Bring the server to a configuration document, with a plan")
      .Long(
          "Reads a configuration document (see skelda-config(5)) and checks all of it before sending any "
          "request. Then reads what the server has and prints a plan, one line per change: '+' create, '~' "
          "update with the old and new values, '-' delete; \"No changes.\" when there are none.\n\nWith "
          "--dry-run the command stops after the plan. On a terminal it asks once before changing anything, "
          "unless --yes is given. The changes are made in dependency order (labels, the allowlist, projects "
          "with their configuration and quota, rules, webhooks); a failed change is reported, the others that "
          "do not depend on it still go ahead, and the command exits with status 1.\n\nWithout --prune nothing "
          "is deleted. With --prune the labels, immutable rules and webhooks the document does not list are "
          "deleted (in the sections and projects it has). Projects are never deleted.\n\nA value ${NAME} "
          "anywhere in the document is replaced by the environment variable NAME: that is how secrets such "
          "as webhook auth headers come in.")
      .Example(
          "  # See what would change\n  skelda apply -f registry.yaml --dry-run\n\n  # Apply without asking, "
          "deleting what the document does not list\n  HOOK_TOKEN=... skelda apply -f registry.yaml --yes "
          "--prune\n\n  # From standard input\n  skelda export | skelda apply -f - --dry-run")
      .Args(cli::ArgRule::None());
  cmd->StringFlag(&opts->file, "file", 'f', "", "The document to apply (- for standard input)")
      .BoolFlag(&opts->dry_run, "dry-run", 0, false, "Print the plan and change nothing")
      .BoolFlag(&opts->yes, "yes", 'y', false, "Do not ask before changing")
      .BoolFlag(&opts->prune, "prune", 0, false,
                "Delete the labels, immutable rules and webhooks the document does not list");
  cmd->Run(RunWith(opts, RunApply));
  return cmd;
}

}  // namespace skelda::cmd::config_as_code
