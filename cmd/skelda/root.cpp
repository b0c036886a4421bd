// RootCmd: the global flags, the help groups, the pre-run step, and the list of top-level commands.
#include "cmd/skelda/root.hpp"

#include <string>

#include "cmd/skelda/api/api.hpp"
#include "cmd/skelda/artifact/artifact.hpp"
#include "cmd/skelda/config_as_code/commands.hpp"
#include "cmd/skelda/context/context.hpp"
#include "cmd/skelda/cve/cve.hpp"
#include "cmd/skelda/instance/instance.hpp"
#include "cmd/skelda/label/labels.hpp"
#include "cmd/skelda/login/login.hpp"
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/project/project.hpp"
#include "cmd/skelda/quota/quota.hpp"
#include "cmd/skelda/registry/registry.hpp"
#include "cmd/skelda/repository/repository.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/jq.hpp"
#include "cmd/skelda/run/logger.hpp"
#include "cmd/skelda/run/output.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "cmd/skelda/schedule/schedule.hpp"
#include "cmd/skelda/system/health.hpp"
#include "cmd/skelda/system/info.hpp"
#include "cmd/skelda/tag/tag.hpp"
#include "cmd/skelda/user/user.hpp"
#include "cmd/skelda/webhook/webhook.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/client/trace.hpp"
#include "store/config.hpp"

namespace skelda::cmd {

namespace {

constexpr const char* kExample = R"(
  # Base command
  skelda

  # Display help about the command
  skelda help)";

// The top-level command `cmd` belongs to ("" for the root).
std::string_view TopLevelName(const cli::Command& cmd) {
  const cli::Command* top = &cmd;
  while (top->Parent() && top->Parent()->Parent()) top = top->Parent();
  return top->Parent() ? std::string_view(top->Name()) : std::string_view();
}

// `help` and `completion` and their subcommands.
bool IsDocumentation(const cli::Command& cmd) {
  const std::string_view top = TopLevelName(cmd);
  return top == "help" || top == "completion";
}

}  // namespace

namespace internal {

Status PreRun(cli::Invocation& inv, Factory& f, const RootFlags& g) {
  // Help and the completion scripts print no result and use no stored state: they read and
  // write no file, so they run with a missing or read-only home.
  if (IsDocumentation(inv.cmd)) {
    ConfigureLogger(g.verbose);
    return Ok();
  }
  // Names and values that are not UTF-8 are refused before anything is read, asked or sent.
  SKELDA_TRY(CheckTextIsUtf8(inv));
  // Files are created only where something may need storing: `version` needs nothing, and a
  // command whose login comes from the environment reads the configuration but writes nothing
  // (a change it makes, such as `context switch`, creates the files then). `login` stores what
  // it gets wherever its server came from.
  const bool env_login = f.env.Get("SKELDA_SERVER") && f.env.Get("SKELDA_USERNAME");
  const std::string_view top = TopLevelName(inv.cmd);
  const bool read_only = top == "version" || (env_login && top != "login");
  if (Status init = f.config.Init(g.cfg_file, inv.Changed("config"),
                                  read_only ? store::FileUse::kReadOnly : store::FileUse::kCreate);
      !init) {
    // Said here, as the logger's fatal line, and not again by the caller.
    log::WriteAlways(log::Level::kFatal, init.error().Text());
    return Error(init.error().Text(), ErrorKind::kReported);
  }
  ConfigureLogger(g.verbose);
  // -v -v: the HTTP trace too (as SKELDA_DEBUG=api).
  if (const cli::Flag* v = inv.cmd.FindFlag("verbose"); g.verbose && v && v->times >= 2)
    f.trace = true;
  // The client is built later, on the first request, from the credential chosen here.
  if (inv.Changed("context")) f.context = g.context;
  // The output format: the flag, else the configuration file's `output-format`, else tables.
  f.format = inv.Changed("output-format") ? g.output : f.config.GetString("output-format");
  // --jq filters JSON: it implies -o json, and a bad expression fails before any request.
  if (inv.Changed("jq")) {
    if (inv.Changed("output-format") && g.output != "json")
      return Error("--jq filters JSON output: leave out -o " + g.output + " (or give -o json)");
    SKELDA_ASSIGN_OR_RETURN(auto filter, JqFilter::Compile(g.jq));
    f.jq = std::move(filter);
    f.format = "json";
  }
  log::Debug("running {}", inv.cmd.CommandPath());
  // A format no result can be printed in is refused before the command asks or changes anything.
  if (inv.cmd.ChecksOwnFormat()) return Ok();
  if (Status checked = CheckOutputFormat(f.format); !checked)
    return WrapFormatFailure(inv.cmd.FormatFailureWords(), f.format, checked.error());
  return Ok();
}

}  // namespace internal

std::unique_ptr<cli::Command> RootCmd(Factory& factory) {
  auto flags = std::make_shared<RootFlags>();
  RootFlags& g = *flags;
  auto root = cli::NewCommand("skelda");
  root->Short("Official Skelda CLI")
      .Long("Official Skelda CLI")
      .Example(kExample)
      .Attach(&factory)
      .PersistentPreRun([&factory, flags](cli::Invocation& inv) { return internal::PreRun(inv, factory, *flags); });
  root->PersistentStringFlag(&g.output, "output-format", 'o', "", "Output format. One of: json|yaml")
      .FlagCompletions("output-format", {"json", "yaml"})
      .PersistentStringFlag(&g.cfg_file, "config", 'c', "",
                            "config file (default is $HOME/.config/skelda-cli/config.yaml)")
      .PersistentStringFlag(&g.context, "context", 0, "",
                            "name of the stored credential to use for this command (default: $SKELDA_CONTEXT, "
                            "else the current credential)")
      .FlagCompleter("context", lookup::Contexts())
      .PersistentStringFlag(&g.jq, "jq", 0, "", "filter JSON output with a jq expression (implies -o json)")
      .PersistentBoolFlag(&g.verbose, "verbose", 'v', false, "verbose output");
  root->Version(
      [](cli::Invocation& inv) -> Status {
        PrintVersion(*inv.io.out, version::Current());
        return Ok();
      },
      "print the version of Skelda CLI, as the version command does");
  root->AddGroup("core", "Core:")
      .AddGroup("access", "Access:")
      .AddGroup("system", "System:")
      .AddGroup("utils", "Utility:");

  // Top-level commands, in this order: each group's builder comes from its own folder and only
  // gets its help group here. A group is built when the command line reaches it, so a run
  // builds only its own branch of the tree.
  struct TopLevel {
    const char* name;
    std::unique_ptr<cli::Command> (*build)();
    const char* group;
  };
  static constexpr TopLevel kCommands[] = {
      {"info", InfoCmd, "core"},
      {"project", project::Project, "core"},
      {"repo", repository::Repository, "core"},
      {"artifact", artifact::Artifact, "core"},
      {"tag", tag::Tag, "core"},
      {"label", label::Label, "core"},
      {"quota", quota::Quota, "core"},
      {"cve-allowlist", cve::CveAllowlist, "core"},
      {"webhook", webhook::Webhook, "core"},
      {"export", config_as_code::ExportCmd, "core"},
      {"apply", config_as_code::ApplyCmd, "core"},
      {"login", LoginCommand, "access"},
      {"logout", LogoutCommand, "access"},
      {"user", user::User, "access"},
      {"context", context::Context, "system"},
      {"health", HealthCmd, "system"},
      {"instance", instance::Instance, "system"},
      {"registry", registry::Registry, "system"},
      {"scanner", scanner::Scanner, "system"},
      {"schedule", schedule::Schedule, "system"},
      {"api", api::Api, "system"},
      {"version", VersionCmd, "utils"},
  };
  for (const auto& c : kCommands) root->AddLazy(c.name, {}, c.build, c.group);
  return root;
}

}  // namespace skelda::cmd
