// `project view`: one project, by name (checked to exist first) or with --id by its ID.
#include "cmd/skelda/root/project/project.hpp"

#include <charconv>

#include "api/project.hpp"
#include "utils/errors.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/project/view/view.hpp"

namespace skelda::root::project {

// Prints one project, addressed by name or by ID. A name goes through the shared lookup, which can
// prompt and confirms existence; an ID must be given as an argument and is only checked for being
// numeric. Both paths end in the same request, with by_id telling it how to read the string.
Status RunViewProject(const ViewOptions& opts, IOStreams& io) {
  std::string name_or_id;
  if (opts.by_id) {
    if (opts.args.empty()) return Error("--id needs the project ID as the argument");
    const std::string& id = opts.args[0];
    int64_t v = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
    // The whole text must be consumed, so "42x" is refused although 42 parses; an empty argument
    // fails with an error code. The parsed number is then dropped and the text itself is sent.
    if (ec != std::errc() || end != id.data() + id.size()) return Error("project ID must be a numeric value");
    name_or_id = id;
  } else {
    auto name = ExistingProjectName(opts.args, io);
    if (!name) return name.error();
    name_or_id = *name;
  }
  auto got = api::GetProject(name_or_id, opts.by_id);
  if (!got) return utils::WrapServerMsg("failed to get project", got.error());
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*got, format, io);
  views::project::ViewProjects(io, got->Payload);
  return Ok();
}

std::unique_ptr<cli::Command> ViewCommand() {
  auto opts = std::make_shared<ViewOptions>();
  auto cmd = cli::NewCommand("view [NAME|ID]");
  cmd->Short("get project by name or id").Args(cli::ArgRule::MaximumN(1));
  cmd->BoolFlag(&opts->by_id, "id", 0, false, "Get project by id");
  cmd->Run([opts](cli::Invocation& inv) {
    // Copied at run time because the options object is created before parsing.
    opts->args = inv.args;
    return RunViewProject(*opts, inv.io);
  });
  return cmd;
}

}  // namespace skelda::root::project
