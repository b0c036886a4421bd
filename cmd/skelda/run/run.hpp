// The shape every command shares: the builder binds an options struct and a run function
// `Status Run...(CommandEnv&, const Options&)`; RunWith hands the run function the invocation's
// environment (streams, output format, client); PrintResult is the one ending of a command that
// shows a result.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/command.hpp"
#include "core/result.hpp"
#include "store/config.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/output.hpp"

namespace skelda::cmd {

// The environment of a command run by the parser: its streams, the output format the pre-run step
// has read, and the shared pieces main installed (Pieces): the client (built on first use from
// the current credential), the configuration store, the secret store and the prompter.
inline CommandEnv InvocationEnv(cli::Invocation& inv) {
  const SharedPieces& p = Pieces();
  return CommandEnv{inv.io,
                    p.config->OutputFormat(),
                    *p.client,
                    *p.config,
                    *p.secrets,
                    p.prompter ? p.prompter : std::make_shared<TerminalPrompter>(inv.io),
                    inv.cmd.FormatFailureWords()};
}

// The body of a command: the positional arguments go into `opts->args` when the options have
// such a member, then `run` gets the invocation's context and the options.
template <typename Opts>
cli::RunFn RunWith(std::shared_ptr<Opts> opts, Status (*run)(CommandEnv&, const Opts&)) {
  return [opts = std::move(opts), run](cli::Invocation& inv) {
    if constexpr (requires { opts->args = inv.args; }) opts->args = inv.args;
    CommandEnv ctx = InvocationEnv(inv);
    return run(ctx, *opts);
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
    CommandEnv ctx = InvocationEnv(inv);
    return run(ctx, given);
  };
}

// With -o json|yaml the payload in that format, else the table `draw` shows (a Status). A
// failure to print in a format is wrapped in the command's own words (cli::Command::FormatFailure).
template <typename T, typename Draw>
Status PrintResult(CommandEnv& ctx, const T& payload, Draw&& draw) {
  if (ctx.format.empty()) return std::forward<Draw>(draw)();
  Status printed = cmd::PrintFormat(payload, ctx.format, ctx.io);
  if (printed) return printed;
  return WrapFormatFailure(ctx.format_failure, ctx.format, printed.error());
}

}  // namespace skelda::cmd
