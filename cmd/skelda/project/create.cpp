// `project create`: from flags when the name and storage limit are given, else through the form.
#include "cmd/skelda/project/project.hpp"

#include <iostream>

#include "cmd/skelda/project/project_calls.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/client.hpp"
#include "cmd/skelda/project/create_view.hpp"

namespace skelda::cmd::project {

namespace {
constexpr char kCreateFailed[] = "failed to create project";
}  // namespace

Status RunCreateProject(Context& ctx, const CreateOptions& opts) {
  IOStreams& io = ctx.io;
  cmd::project::CreateView view{.ProjectName = opts.args.empty() ? "" : opts.args[0],
                                  .Public = opts.is_public,
                                  .RegistryID = opts.registry_id,
                                  .StorageLimit = opts.storage_limit,
                                  .ProxyCache = opts.proxy_cache};
  if (view.ProxyCache && view.RegistryID.empty())
    return Error("proxy cache selected but no registry ID provided. Use --registry-id");
  if (!view.ProxyCache && !view.RegistryID.empty())
    return Error("registry ID should only be provided when proxy-cache is enabled");
  // Flag values that cannot be sent fail here, before any request.
  if (!view.StorageLimit.empty())
    if (auto limit = cmd::project::StorageLimitBytes(view.StorageLimit); !limit) return cmd::WrapServerMsg(kCreateFailed, limit.error());
  if (!view.RegistryID.empty())
    if (auto id = cmd::project::ParseRegistryID(view.RegistryID); !id) return cmd::WrapServerMsg(kCreateFailed, id.error());

  if (view.ProjectName.empty() || view.StorageLimit.empty()) {
    if (auto tty = io.NeedTerminal("the new project's values",
                                   "pass the project name as an argument and --storage-limit");
        !tty)
      return cmd::WrapServerMsg(kCreateFailed, tty.error());
    // The endpoints the form offers: one listing request without paging or filter parameters.
    auto api = ctx.Api();
    if (!api) return cmd::WrapServerMsg(kCreateFailed, api.error());
    auto registries = sdk::client::ListRegistries(*api);
    if (!registries) return cmd::WrapServerMsg(kCreateFailed, registries.error());
    if (auto filled = cmd::project::CreateProjectView(io, view, registries->Payload); !filled)
      return cmd::WrapServerMsg(kCreateFailed, filled.error());
  }
  if (auto created = cmd::project::CreateProject(ctx.client, view.ProjectName, view.Public, view.RegistryID, view.StorageLimit,
                                        view.ProxyCache);
      !created)
    return cmd::WrapServerMsg(kCreateFailed, created.error());
  *io.out << "Project '" << view.ProjectName << "' created successfully\n";
  return Ok();
}

std::unique_ptr<cli::Command> CreateProjectCommand() {
  auto opts = std::make_shared<CreateOptions>();
  auto cmd = cli::NewCommand("create [project name]");
  cmd->Short("create project").Args(cli::ArgRule::MaximumN(1));
  cmd->BoolFlag(&opts->is_public, "public", 0, false, "Project is public or private")
      .StringFlag(&opts->registry_id, "registry-id", 0, "",
                  "ID of referenced registry when creating the proxy cache project")
      .StringFlag(&opts->storage_limit, "storage-limit", 0, "", "Storage quota of the project")
      .BoolFlag(&opts->proxy_cache, "proxy-cache", 0, false, "Whether the project is a proxy cache project");
  cmd->Run(RunWith(opts, RunCreateProject));
  return cmd;
}

}  // namespace skelda::cmd::project
