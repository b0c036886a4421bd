// RootCmd: the global flags, the help groups, the pre-run step, and the list of top-level commands.
#include "cmd/skelda/root.hpp"

#include <string>

#include "cmd/skelda/artifact/artifact.hpp"
#include "cmd/skelda/config_as_code/commands.hpp"
#include "cmd/skelda/context/context.hpp"
#include "cmd/skelda/cve/cve.hpp"
#include "cmd/skelda/instance/instance.hpp"
#include "cmd/skelda/label/labels.hpp"
#include "cmd/skelda/login/login.hpp"
#include "cmd/skelda/project/project.hpp"
#include "cmd/skelda/quota/quota.hpp"
#include "cmd/skelda/registry/registry.hpp"
#include "cmd/skelda/repository/repository.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/logger.hpp"
#include "cmd/skelda/run/output.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "cmd/skelda/schedule/schedule.hpp"
#include "cmd/skelda/system/health.hpp"
#include "cmd/skelda/system/info.hpp"
#include "cmd/skelda/tag/tag.hpp"
#include "cmd/skelda/user/user.hpp"
#include "cmd/skelda/webhook/webhook.hpp"
#include "core/log.hpp"
#include "store/config.hpp"

namespace skelda::cmd {

namespace {

// The global flags' variables, filled by the parser (one process runs one command).
struct Globals {
  std::string output;
  std::string cfg_file;
  std::string context;
  bool verbose = false;
};

Globals& G() {
  static Globals g;
  return g;
}

constexpr const char* kExample = R"(
// Base command:
skelda

// Display help about the command:
skelda help)";

// `help` and `completion` and their subcommands.
bool IsDocumentation(const cli::Command& cmd) {
  const cli::Command* top = &cmd;
  while (top->Parent() && top->Parent()->Parent()) top = top->Parent();
  return top->Parent() && (top->Name() == "help" || top->Name() == "completion");
}

// Runs before every command body (only the root declares a pre-run step; a group that declared
// its own would replace this one for its subcommands). Configuration failures end the process.
Status PreRun(cli::Invocation& inv) {
  Globals& g = G();
  const bool config_set = inv.Changed("config");
  // The configuration reader answers `output-format` and `config` for every other part.
  store::ConfigStore& config = *Pieces().config;
  config.SetFlagValue("output-format", g.output, inv.Changed("output-format"));
  config.SetFlagValue("config", g.cfg_file, config_set);
  config.Init(g.cfg_file, config_set);
  ConfigureLogger(g.verbose);
  // The client is built later, on the first request, from the credential chosen here.
  if (inv.Changed("context")) UseStoredLogin(g.context);
  log::Debug("running {}", inv.cmd.CommandPath());
  // A format no result can be printed in is refused before the command asks or changes anything
  // (the flag, or the configuration file's default). Help and the completion scripts print no
  // result and do no work.
  if (IsDocumentation(inv.cmd) || inv.cmd.ChecksOwnFormat()) return Ok();
  const std::string format = config.OutputFormat();
  if (Status checked = CheckOutputFormat(format); !checked)
    return WrapFormatFailure(inv.cmd.FormatFailureWords(), format, checked.error());
  return Ok();
}

}  // namespace

std::unique_ptr<cli::Command> RootCmd() {
  Globals& g = G();
  auto root = cli::NewCommand("skelda");
  root->Short("Official Skelda CLI").Long("Official Skelda CLI").Example(kExample).PersistentPreRun(PreRun);
  root->PersistentStringFlag(&g.output, "output-format", 'o', "", "Output format. One of: json|yaml")
      .FlagCompletions("output-format", {"json", "yaml"})
      .PersistentStringFlag(&g.cfg_file, "config", 'c', "",
                            "config file (default is $HOME/.config/skelda-cli/config.yaml)")
      .PersistentStringFlag(&g.context, "context", 0, "",
                            "name of the stored credential to use for this command (default: $SKELDA_CONTEXT, "
                            "else the current credential)")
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
      {"version", VersionCmd, "utils"},
  };
  for (const auto& c : kCommands) root->AddLazy(c.name, {}, c.build, c.group);
  return root;
}

}  // namespace skelda::cmd
