// The shape every command shares: the builder binds an options struct and a run function
// `Status Run...(CommandEnv&, const Options&)`; RunWith hands the run function the invocation's
// context (streams, output format, client); PrintResult is the one ending of a command that
// shows a result.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/jq.hpp"
#include "cmd/skelda/run/output.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/report.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "store/config.hpp"

namespace skelda::cmd {


// The Factory the root carries (RootCmd attaches it to the tree); null in a tree built without one.
inline Factory* FactoryOf(const cli::Invocation& inv) { return static_cast<Factory*>(inv.cmd.Attached()); }

// The context of a command run by the parser: its streams and, from the tree's Factory, the
// output format the pre-run step resolved, the client (built on first use), the configuration
// store, the secret store, the prompter, the environment and the controlling terminal.
inline CommandEnv InvocationEnv(cli::Invocation& inv, Factory& f) {
  if (!inv.io.tty) inv.io.tty = f.terminal;
  return CommandEnv{inv.io,
                 f.format,
                 f.client,
                 f.config,
                 f.secrets,
                 f.prompter ? f.prompter : std::make_shared<TerminalPrompter>(inv.io),
                 inv.cmd.FormatFailureWords(),
                 &f.env,
                 f.jq,
                 f.context};
}

// The same for bodies that build their context themselves. The tree main runs always has its
// Factory; one without is a programming error that ends the process.
inline CommandEnv InvocationEnv(cli::Invocation& inv) {
  Factory* f = FactoryOf(inv);
  if (!f) log::Fatal("internal error: the command tree has no factory attached");
  return InvocationEnv(inv, *f);
}

// Runs `body` with the invocation's context; a tree without a Factory is a programming error.
template <typename Body>
Status WithContext(cli::Invocation& inv, Body&& body) {
  Factory* f = FactoryOf(inv);
  if (!f) return Error("internal error: the command tree has no factory attached");
  CommandEnv ctx = InvocationEnv(inv, *f);
  return std::forward<Body>(body)(ctx);
}

// The body of a command: the positional arguments go into `opts->args` when the options have
// such a member, then `run` gets the invocation's context and the options.
template <typename Opts>
cli::RunFn RunWith(std::shared_ptr<Opts> opts, Status (*run)(CommandEnv&, const Opts&)) {
  return [opts = std::move(opts), run](cli::Invocation& inv) {
    if constexpr (requires { opts->args = inv.args; }) opts->args = inv.args;
    return WithContext(inv, [&](CommandEnv& ctx) { return run(ctx, *opts); });
  };
}

// RunWith for update commands driven by a flag table (rows with a `name`): `opts->changed` gets
// the names of the table's flags given on the command line, so only those are applied.
template <typename Opts, typename FlagTable>
cli::RunFn RunWithChanged(std::shared_ptr<Opts> opts, Status (*run)(CommandEnv&, const Opts&), const FlagTable& table) {
  std::vector<std::string> names;
  for (const auto& f : table) names.emplace_back(f.name);
  return [opts = std::move(opts), run, names = std::move(names)](cli::Invocation& inv) {
    Opts given = *opts;
    given.args = inv.args;
    for (const auto& name : names)
      if (inv.Changed(name)) given.changed.emplace(name);
    return WithContext(inv, [&](CommandEnv& ctx) { return run(ctx, given); });
  };
}

// With -o json|yaml the payload in that format (through the --jq filter when there is one), else
// the table `draw` shows (a Status). A failure to print in a format is wrapped in the command's own
// words (cli::Command::FormatFailure).
template <typename T, typename Draw>
Status PrintResult(CommandEnv& ctx, const T& payload, Draw&& draw) {
  if (ctx.jq) return PrintFiltered(ctx, [&](CommandEnv& json) { return PrintResult(json, payload, draw); });
  if (ctx.format.empty()) return std::forward<Draw>(draw)();
  Status printed = cmd::PrintFormat(payload, ctx.format, ctx.io);
  if (printed) return printed;
  return WrapFormatFailure(ctx.format_failure, ctx.format, printed.error());
}

}  // namespace skelda::cmd
