// `project create`: from flags when the name and storage limit are given, else through the form.
#include "cmd/skelda/project/project.hpp"

#include <charconv>
#include <iostream>

#include "cmd/skelda/project/create_view.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "encode/format.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "core/log.hpp"

namespace skelda::cmd::project {

namespace {

// Creates a project from flag values, completed by a form when the name or storage limit is
// missing. RunCreateProject collects everything in one view, rejects contradictory or unreadable
// flags, lets the form fill the view if needed, and passes it to CreateProject, which builds and
// sends the request. The two parsers serve both the early check and the request, so flags and form
// answers obey the same rules. Failures after the proxy cache checks carry a common prefix.
constexpr char kCreateFailed[] = "failed to create project";
// Shifting left by 40 bits multiplies by 2^40, the bytes in one TiB: 5 becomes 5497558138880.
constexpr int kTiBShift = 40;

// Sends "project_name", "public", "metadata" {"public"}, "storage_limit" in bytes and, only for a
// proxy cache, "registry_id". A storage limit or registry ID that does not read fails before
// any request. Logs "Project created successfully".
Status CreateProject(const CommandEnv& ctx, const CreateView& view) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  sdk::models::ProjectReq req;
  req.ProjectName = view.project_name;
  req.Public = view.is_public;
  req.Metadata.emplace().Public = view.is_public ? "true" : "false";
  SKELDA_ASSIGN_OR_RETURN(req.StorageLimit, StorageLimitBytes(view.storage_limit));
  if (view.proxy_cache) {
    SKELDA_ASSIGN_OR_RETURN(req.RegistryID, ParseRegistryID(view.registry_id));
  }
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateProject(api, req));
  log::Info("Project created successfully");
  return Ok();
}

}  // namespace

Result<int64_t> StorageLimitBytes(std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  const Status as_tib = cmd::ValidateStorageLimit(text);
  if (as_tib.ok()) {
    int64_t n = 0;
    std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n < 0 ? int64_t{-1} : n << kTiBShift;
  }
  if (as_tib.error().Text() != "the storage limit only takes integer values")
    return Error("invalid storage limit " + quoted + ": " + as_tib.error().Text());
  auto bytes = encode::StorageStringToBytes(text);
  if (bytes) return *bytes;
  return Error("invalid storage limit " + quoted +
               ": use -1 for no limit, a whole number of TiB from 0 to 1024, or a size such as 10GiB (" +
               bytes.error().Text() + ")");
}

Result<int64_t> ParseRegistryID(std::string_view text) {
  if (text.empty()) return Error("registry ID cannot be empty");
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // Both checks are needed. The error code catches text without a number and values too large for
  // 64 bits; the end position catches leftovers, as "12abc" parses as 12 and stops at the "a". A
  // leading plus is refused, a minus sign is not.
  if (ec != std::errc() || end != text.data() + text.size())
    return Error("invalid registry ID \"" + std::string(text) + "\": it must be a whole number");
  return id;
}

Status RunCreateProject(CommandEnv& ctx, const CreateOptions& opts) {
  IOStreams& io = ctx.io;
  CreateView view{.project_name = opts.args.empty() ? "" : opts.args[0],
                  .is_public = opts.is_public,
                  .registry_id = opts.registry_id,
                  .storage_limit = opts.storage_limit,
                  .proxy_cache = opts.proxy_cache};
  if (view.proxy_cache && view.registry_id.empty())
    return Error("proxy cache selected but no registry ID provided. Use --registry-id");
  if (!view.proxy_cache && !view.registry_id.empty())
    return Error("registry ID should only be provided when proxy-cache is enabled");
  // Flag values that cannot be sent fail here, before any request.
  if (!view.storage_limit.empty())
    SKELDA_RETURN_IF_ERROR(StorageLimitBytes(view.storage_limit), cmd::ServerWords{kCreateFailed});
  if (!view.registry_id.empty())
    SKELDA_RETURN_IF_ERROR(ParseRegistryID(view.registry_id), cmd::ServerWords{kCreateFailed});

  if (view.project_name.empty() || view.storage_limit.empty()) {
    if (auto tty =
            io.NeedTerminal("the new project's values", "pass the project name as an argument and --storage-limit");
        !tty)
      return cmd::WrapServerMsg(kCreateFailed, tty.error());
    // The endpoints the form offers: one listing request without paging or filter parameters.
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), cmd::ServerWords{kCreateFailed});
    SKELDA_ASSIGN_OR_RETURN(auto registries, sdk::client::ListRegistries(api), cmd::ServerWords{kCreateFailed});
    SKELDA_RETURN_IF_ERROR(CreateProjectView(io, view, registries.Payload), cmd::ServerWords{kCreateFailed});
  }
  SKELDA_RETURN_IF_ERROR(CreateProject(ctx, view), cmd::ServerWords{kCreateFailed});
  *io.out << "Project '" << view.project_name << "' created successfully\n";
  return Ok();
}

std::unique_ptr<cli::Command> CreateProjectCommand() {
  // The flags below write through raw pointers into this object, so it is shared with the run
  // handler and outlives this function.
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
