// `export` and `apply`: the command builders and their bodies.
#include "cmd/skelda/config_as_code/commands.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/schema.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/output.hpp"
#include "core/escape.hpp"
#include "core/fanout.hpp"

namespace skelda::cmd::config_as_code {

namespace {

Result<const sdk::client::SkeldaAPI*> Api(CommandEnv& ctx) {
  SKELDA_ASSIGN_OR_RETURN(const auto& client, ctx.client.Get());
  return client.get();
}

// At most one byte more than a document may hold, so that a larger one (or an endless stream such
// as /dev/zero) is refused without being read whole.
Result<std::string> ReadBounded(std::istream& in, const std::string& name) {
  std::string text;
  char chunk[65536];
  while (text.size() <= kMaxDocumentBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<size_t>(in.gcount()));
  if (in.bad()) return Error("cannot read " + name);
  if (text.size() > kMaxDocumentBytes)
    return Error(name + " is larger than " + std::to_string(kMaxDocumentBytes >> 20) +
                 " MiB, the most a document may be");
  return text;
}

Result<std::string> ReadInput(CommandEnv& ctx, const std::string& file) {
  if (file == "-") return ReadBounded(*ctx.io.in, "standard input");
  const std::string name = EscapeControl(file);
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return Error("cannot read " + name + ": it is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error("cannot read " + name, ErrorKind::kNotFound);
  return ReadBounded(in, name);
}

// The sections apply reads of the server: those the document has.
std::vector<const Section*> SectionsOf(const Document& doc) {
  std::vector<const Section*> out;
  for (const auto& [section, value] : doc.sections) out.push_back(section);
  return out;
}

// What apply reads of the server: only what the document names.
ReadScope ScopeOf(const Document& doc) {
  ReadScope scope;
  scope.projects.emplace();
  for (const auto& [section, value] : doc.sections) section->Narrow(value, scope);
  return scope;
}

}  // namespace

Status RunExport(CommandEnv& ctx, const ExportOptions& opts) {
  if (opts.schema) {
    if (!opts.projects.empty()) return Error("--schema and --project cannot be used together");
    cmd::PrintPayloadInJSONFormat(DocumentSchema(), ctx.io);
    return Ok();
  }
  if (!ctx.format.empty() && ctx.format != "json" && ctx.format != "yaml")
    return Error("unsupported output format " + ctx.format + " (json or yaml)");
  SKELDA_ASSIGN_OR_RETURN(const sdk::client::SkeldaAPI* api, Api(ctx));
  ReadScope scope{.skip_forbidden = true};
  std::vector<const Section*> sections;
  for (const Section* s : Sections())
    if (opts.projects.empty() || s->Key() == "projects") sections.push_back(s);
  if (!opts.projects.empty()) {
    scope.projects = opts.projects;
    scope.missing_projects_fail = true;
  }
  // What the login may not read is left out of the document, and said.
  Notes notes;
  SKELDA_ASSIGN_OR_RETURN(const ServerState state, ReadServer(*api, scope, sections, &notes), "failed to export");
  Document doc = StateDocument(state, notes);
  doc.server = api->Scheme() + "://" + api->Host();
  for (const auto& what : notes.unrepresented) *ctx.io.err << "Not exported: " << EscapeControl(what) << "\n";
  if (!notes.variables.empty()) {
    std::string names;
    for (const auto& v : notes.variables) names += (names.empty() ? "" : ", ") + v;
    *ctx.io.err << "Secrets are not exported; set these variables before applying the document: "
                << EscapeControl(names) << "\n";
  }
  if (ctx.format == "json") {
    cmd::PrintPayloadInJSONFormat(DocumentJson(doc), ctx.io);
    return Ok();
  }
  *ctx.io.out << DocumentYaml(doc) << std::flush;
  return Ok();
}

namespace {

// One server a document is applied to.
struct Target {
  std::string name;  // the stored login's name; empty for the command's own login
  ClientPtr client;
  std::optional<Error> failed;  // reading the server, or building its client
  Plan plan;
};

std::string TargetTitle(const Target& t) {
  return EscapeControl(t.name + (t.client ? " (" + t.client->Scheme() + "://" + t.client->Host() + ")" : ""));
}

// The servers: the command's own login, or every stored login named (or all of them).
Result<std::vector<Target>> Targets(CommandEnv& ctx, const ApplyOptions& opts) {
  std::vector<std::string> names = opts.contexts;
  if (opts.all_contexts) {
    if (!names.empty()) return Error("--all-contexts and --context cannot be used together");
    SKELDA_ASSIGN_OR_RETURN(const auto config, ctx.config.Current(), "failed to read the stored logins");
    for (const auto& c : config.credentials) names.push_back(c.name);
    if (names.empty()) return Error("--all-contexts: no login is stored");
  }
  // Stored logins and the environment's are two logins named for one command: refused, as the
  // root's --context refuses them.
  if (!names.empty())
    if (auto env = LoginFromEnvironment(*ctx.env); !env || *env)
      return Error(std::string(opts.all_contexts ? "--all-contexts" : "--context") +
                   " cannot be used together with SKELDA_SERVER and SKELDA_USERNAME");
  std::vector<Target> targets;
  if (names.empty()) {
    SKELDA_RETURN_IF_ERROR(Api(ctx));
    targets.push_back(Target{.client = *ctx.client.Get()});
    return targets;
  }
  for (const auto& name : names) {
    if (std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.name == name; }))
      return Error("context \"" + EscapeControl(name) + "\" is named twice");
    Target t{.name = name};
    auto credential = ctx.config.CredentialNamed(name);
    if (!credential) return Error("context \"" + EscapeControl(name) + "\" not found", ErrorKind::kNotFound);
    auto client = ClientForCredential(*ctx.env, *credential, ctx.secrets);
    if (client)
      t.client = *client;
    else
      t.failed = Error::Wrap("failed to build the client", client.error());
    targets.push_back(std::move(t));
  }
  return targets;
}

// Makes the changes in order, skipping those whose needed change failed; the number not made.
size_t ApplyPlan(const sdk::client::SkeldaAPI& api, const std::vector<Change>& plan, std::ostream& out,
                 std::ostream& err) {
  std::vector<bool> made(plan.size(), false);
  size_t failed = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const Change& c = plan[i];
    if (c.needs >= 0 && !made[c.needs]) {
      ++failed;
      err << c.Failed() << ": skipped, since " << EscapeControl(plan[c.needs].what) << " was not created\n";
      continue;
    }
    if (Status st = c.apply(api); !st) {
      ++failed;
      err << EscapeControl(cmd::WrapServerMsg(c.Failed(), st.error()).Text()) << "\n" << std::flush;
      continue;
    }
    made[i] = true;
    out << c.Done() << "\n" << std::flush;
  }
  return failed;
}

std::string Changes(size_t n) { return std::to_string(n) + (n == 1 ? " change" : " changes"); }

}  // namespace

Status RunApply(CommandEnv& ctx, const ApplyOptions& opts) {
  if (opts.file.empty()) return Error("no document given: pass -f FILE (- for standard input)");
  if (opts.exit_code && !opts.dry_run) return Error("--exit-code is only for a plan: give --dry-run too");
  SKELDA_ASSIGN_OR_RETURN(const std::string text, ReadInput(ctx, opts.file));
  // Each of the document's faults on a line of its own, indented below the document's name.
  auto invalid = [&](const Error& faults) {
    std::string lines = faults.Text();
    for (size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 3) lines.replace(at, 1, "\n  ");
    const std::string name = opts.file == "-" ? "(standard input)" : EscapeControl(opts.file);
    return Error("invalid document " + name + ":\n  " + lines);
  };
  SKELDA_ASSIGN_OR_RETURN(const Document doc, ParseDocument(text, opts.env ? opts.env : LookupIn(ctx.env)), invalid);
  SKELDA_ASSIGN_OR_RETURN(std::vector<Target> targets, Targets(ctx, opts));
  // One server (also one named with --context) is planned and applied as it always was.
  const bool fleet = targets.size() > 1 || opts.all_contexts;

  // Every server read and planned side by side.
  const ReadScope scope = ScopeOf(doc);
  const std::vector<const Section*> sections = SectionsOf(doc);
  for (auto& t : targets)
    if (t.client && t.client->Scheme() == "https") (void)t.client->GetTransport().PrepareTls();
  core::RunSideBySide(targets.size(), [&](size_t i) -> Status {
    Target& t = targets[i];
    if (t.failed) return Ok();
    auto state = ReadServer(*t.client, scope, sections);
    if (!state)
      t.failed = Error::Wrap("failed to read the server", state.error());
    else
      t.plan = MakePlan(doc, *state, opts.prune);
    return Ok();
  });
  if (!fleet && targets[0].failed) return *targets[0].failed;

  size_t total = 0, servers = 0, unread = 0;
  for (const auto& t : targets) {
    if (fleet) *ctx.io.out << "== " << TargetTitle(t) << "\n";
    if (t.failed) {
      ++unread;
      *ctx.io.err << "Error: " << TargetTitle(t) << ": " << EscapeControl(t.failed->Text()) << "\n";
      continue;
    }
    for (const auto& note : t.plan.notes) *ctx.io.err << EscapeControl(note) << "\n";
    if (t.plan.changes.empty()) *ctx.io.out << "No changes.\n";
    for (const auto& c : t.plan.changes) *ctx.io.out << c.Line() << "\n";
    total += t.plan.changes.size();
    servers += t.plan.changes.empty() ? 0 : 1;
  }
  *ctx.io.out << std::flush;
  const auto unread_error = [&] {
    return Error(std::to_string(unread) + " of " + std::to_string(targets.size()) + " servers could not be read");
  };
  if (opts.dry_run || total == 0) {
    if (unread) return unread_error();
    return opts.dry_run && opts.exit_code && total ? Status(Error("changes are pending", ErrorKind::kPending)) : Ok();
  }
  std::string question = "Apply " + Changes(total);
  if (fleet) question += " to " + std::to_string(servers) + (servers == 1 ? " server" : " servers");
  // One server: the question names the login it acts on; a fleet's names its servers' count, each
  // plan having been printed under its server's name.
  SKELDA_TRY(cmd::ConfirmUnlessYes(ctx, opts.yes, question, "nothing changed", /*on_login=*/!fleet));

  if (!fleet) {
    const auto& plan = targets[0].plan.changes;
    if (size_t failed = ApplyPlan(*targets[0].client, plan, *ctx.io.out, *ctx.io.err))
      return Error(std::to_string(failed) + " of " + Changes(plan.size()) + " not applied");
    return Ok();
  }
  // Each server's changes in order, the servers side by side; each one's report once it is done.
  std::vector<std::ostringstream> outs(targets.size()), errs(targets.size());
  std::vector<size_t> failed(targets.size(), 0);
  core::RunSideBySide(targets.size(), [&](size_t i) -> Status {
    const Target& t = targets[i];
    if (!t.failed && !t.plan.changes.empty()) failed[i] = ApplyPlan(*t.client, t.plan.changes, outs[i], errs[i]);
    return Ok();
  });
  size_t failed_servers = unread;
  for (size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    if (t.failed || t.plan.changes.empty()) continue;
    *ctx.io.out << "== " << TargetTitle(t) << "\n" << outs[i].str();
    *ctx.io.err << errs[i].str();
    if (failed[i]) {
      ++failed_servers;
      *ctx.io.err << "Error: " << TargetTitle(t) << ": " << failed[i] << " of " << Changes(t.plan.changes.size())
                  << " not applied\n";
    }
  }
  *ctx.io.out << std::flush;
  if (failed_servers)
    return Error(std::to_string(failed_servers) + " of " + std::to_string(targets.size()) +
                 " servers not brought to the document");
  return Ok();
}

std::unique_ptr<cli::Command> ExportCmd() {
  auto opts = std::make_shared<ExportOptions>();
  auto cmd = cli::NewCommand("export");
  cmd->Short("Write the server's settings as one configuration document")
      .Long(
          "Writes the global labels, the system CVE allowlist, the registry endpoints, the scanners, the preheat "
          "instances and every project with its public flag, storage limit, configuration, proxy cache, immutable "
          "tag rules, webhooks and labels as one YAML document on standard output, in the format `skelda apply` "
          "reads (see skelda-config(5)). With '--output-format json' the same document is written as JSON; with "
          "--schema its JSON Schema.\n\nWith --project the document holds only those projects and leaves the "
          "global sections out. Secrets are never written: webhook auth headers are left out, and every other "
          "secret is written as a ${NAME} variable named after its object; standard error names those variables "
          "and anything the document cannot hold. Every $ of a value is written $$, so that apply copies it as "
          "it is.")
      .Example(
          "  # Export the whole server\n  skelda export > registry.yaml\n\n  # Export two projects\n  skelda "
          "export --project library --project team-a")
      .Args(cli::ArgRule::None());
  cmd->StringSliceFlag(&opts->projects, "project", 0, {}, "Export only this project (repeatable)")
      .BoolFlag(&opts->schema, "schema", 0, false,
                "Print the JSON Schema of the document (for an editor to check one) and read nothing");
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
          "deleted (in the sections and projects it has); a top-level 'prune:' list names the sections instead. "
          "Projects are never deleted.\n\nWith --dry-run --exit-code the status tells a job whether the server "
          "has drifted: 0 nothing would change, 2 something would, 1 an error.\n\nA value ${NAME} "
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
                "Delete the labels, immutable rules and webhooks the document does not list")
      .StringSliceFlag(&opts->contexts, "context", 0, {},
                       "Apply to the server of this stored login (repeatable: each side by side)")
      .BoolFlag(&opts->all_contexts, "all-contexts", 0, false, "Apply to the servers of every stored login")
      .BoolFlag(&opts->exit_code, "exit-code", 0, false,
                "With --dry-run: exit with status 2 when something would change, 0 when nothing would");
  cmd->Run(RunWith(opts, RunApply));
  return cmd;
}

}  // namespace skelda::cmd::config_as_code
