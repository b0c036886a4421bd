// `registry view`: one registry endpoint, named or chosen from a list.
#include "cmd/skelda/root/registry/registry.hpp"

#include "prompt/registry.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/registry/view/view.hpp"

namespace skelda::root::registry {

// Fetches one registry by id and prints it. The id comes from the prompt when no name was given,
// otherwise from ResolveRegistryId, and either failure is returned as it is. A configured output
// format gets the whole response; without one the view draws only Payload.
Status RunViewRegistry(const ViewOptions& opts, IOStreams& io) {
  auto id = opts.names.empty() ? prompt::GetRegistryNameFromUser(io)
                               : ResolveRegistryId(opts.names[0], "failed to get registry name by id");
  if (!id) return id.error();
  auto got = api::ViewRegistry(*id);
  if (!got) return Error::Wrap("failed to get registry info", got.error());
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*got, format, io);
  views::registry::ViewRegistry(io, got->Payload);
  return Ok();
}

std::unique_ptr<cli::Command> ViewRegistryCommand() {
  auto cmd = cli::NewCommand("view");
  cmd->Short("get registry information").Example("skelda registry view [registryName]").Args(cli::ArgRule::MaximumN(1));
  // MaximumN(1) above leaves names with none or one entry, the two cases RunViewRegistry tells
  // apart.
  cmd->Run([](cli::Invocation& inv) { return RunViewRegistry({.names = inv.args}, inv.io); });
  return cmd;
}

}  // namespace skelda::root::registry
