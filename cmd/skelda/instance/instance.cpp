// The `instance` group command, its subcommands and the instance picker.
#include "cmd/skelda/instance/instance.hpp"

#include "cmd/skelda/instance/list_view.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/pick.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/preheat.hpp"

namespace skelda::cmd::instance {

constexpr char kListInstancesFailed[] = "failed to list instances";
constexpr char kCreateInstanceFailed[] = "failed to create instance";
constexpr char kDeleteInstanceFailed[] = "failed to delete instance";
constexpr char kGetInstanceListFailed[] = "failed to get instance list";

namespace {

// The chosen instance's name. Without a terminal it fails before any request, naming the argument
// to pass; a failed listing ends it with that error, and leaving without a choice is an error.
Result<std::string> GetInstanceFromUser(const CommandEnv& ctx) {
  static constexpr PickWords kWords{.what = "the instance",
                                  .pass = "pass the instance name as an argument or --id",
                                  .title = "Instance",
                                  .none_chosen = "no instance selected"};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListInstancesFailed);
    SKELDA_ASSIGN_OR_RETURN(auto instances, sdk::client::ListAllInstances(api), kListInstancesFailed);
    return PickRecordsOf<std::string>(instances, [](const auto& i) { return std::pair{i.Name, i.Name}; });
  });
}

// The name of the instance with this id (every page searched).
Result<std::string> GetInstanceNameByID(const CommandEnv& ctx, int64_t id) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_ASSIGN_OR_RETURN(auto found, sdk::client::FindInstanceById(api, id));
  if (!found) return Error("no instance found with ID: " + std::to_string(id), ErrorKind::kNotFound);
  return found->Name;
}

}  // namespace

// The group sets no run handler of its own; the work is done by the subcommands added here. A new
// subcommand has to be added here to be reachable through the group.
std::unique_ptr<cli::Command> Instance() {
  auto cmd = cli::NewCommand("instance");
  cmd->Short("Manage preheat provider instances in Skelda")
      .Long(
          "Manage preheat provider instances used by Skelda for pre-distributing container images.\nThese instances "
          "represent external services such as Dragonfly or Kraken that help preheat images across nodes.");
  cmd->Add(CreateInstanceCommand());
  cmd->Add(DeleteInstanceCommand());
  cmd->Add(ListInstanceCommand());
  return cmd;
}

Status RunCreateInstance(CommandEnv& ctx, const CreateOptions& opts) {
  cmd::instance::CreateView v = opts.values;
  if (v.name.empty() || v.vendor.empty() || v.endpoint.empty()) SKELDA_TRY(CreateInstanceView(ctx.io, v));
  const sdk::models::Instance body =
      sdk::models::NewInstance(v.name, v.vendor, std::string(cmd::TrimSpace(v.endpoint)), v.description, v.auth_mode,
                               v.auth_info, v.enabled, v.insecure, false);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kCreateInstanceFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateInstance(api, body), kCreateInstanceFailed);
  Report(ctx.io, "Instance {} created", v.name);
  return Ok();
}

Status RunDeleteInstance(CommandEnv& ctx, const DeleteOptions& opts) {
  std::string name;
  if (opts.id != -1) {
    SKELDA_ASSIGN_OR_RETURN(name, GetInstanceNameByID(ctx, opts.id));
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, "instance " + cmd::QuotedNames({name})));
  } else if (!opts.args.empty()) {
    name = opts.args[0];
    if (name.empty()) return Error("instance name cannot be empty");
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, "instance " + cmd::QuotedNames({name})));
  } else {
    SKELDA_ASSIGN_OR_RETURN(name, GetInstanceFromUser(ctx));
  }
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteInstanceFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteInstance(api, name), kDeleteInstanceFailed);
  Report(ctx.io, "instance deleted successfully");
  return Ok();
}

Status RunListInstance(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetInstanceListFailed);
  const ListFlags& f = opts.flags;
  SKELDA_ASSIGN_OR_RETURN(
      auto listed, sdk::client::ListInstances(api, {.Page = f.page, .PageSize = f.page_size, .Q = f.q, .Sort = f.sort}),
      kGetInstanceListFailed);
  SKELDA_TRY(PrintResult(ctx, listed, [&] { return ListInstances(ctx.io, listed.Payload); }));
  TellMoreRows(ctx.io, f, listed.Payload.size(), listed.XTotalCount, "instances");
  return Ok();
}

std::unique_ptr<cli::Command> CreateInstanceCommand() {
  auto opts = std::make_shared<CreateOptions>();
  auto& v = opts->values;
  auto cmd = cli::NewCommand("create");
  cmd->Short("Create a new preheat provider instance in Skelda")
      .Long(
          "Create a new preheat provider instance within Skelda for distributing container images. \nThe instance "
          "can be an external service such as Dragonfly, Kraken, or any custom provider.\nYou will need to provide "
          "the instance's name, vendor, endpoint, and optionally other details such as authentication and security "
          "options.")
      .Example(
          "  skelda instance create --name my-dragonfly --provider Dragonfly --url http://dragonfly.local:8080 "
          "--description \"Local Dragonfly\" --enable=true")
      .Args(cli::ArgRule::None());
  cmd->StringFlag(&v.name, "name", 'n', "", "Name of the instance")
      .StringFlag(&v.vendor, "provider", 'p', "", "Provider for the instance")
      .StringFlag(&v.endpoint, "url", 'u', "", "URL for the instance")
      .StringFlag(&v.description, "description", 0, "", "Description of the instance")
      .BoolFlag(&v.insecure, "insecure", 'i', false,
                "Whether or not the certificate will be verified when Skelda tries to access the server")
      .BoolFlag(&v.enabled, "enable", 0, true, "Whether it is enabled or not")
      .StringFlag(&v.auth_mode, "authmode", 'a', "NONE", "Choosing different types of authentication method");
  cmd->Run(RunWith(opts, RunCreateInstance));
  return cmd;
}

std::unique_ptr<cli::Command> DeleteInstanceCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete [INSTANCE_NAME]");
  cmd->Short("Delete a preheat provider instance by its name or ID")
      .Long(
          "Delete a preheat provider instance from Skelda. You can give the instance name as an argument, or its "
          "ID with --id.\nIf neither is provided, you will be prompted to select an instance from a list of available "
          "instances.")
      .Example("  skelda instance delete my-instance\n  skelda instance delete --id 12")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->Int64Flag(&opts->id, "id", 'i', -1, "ID of the instance to delete");
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->Run(RunWith(opts, RunDeleteInstance));
  return cmd;
}

std::unique_ptr<cli::Command> ListInstanceCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->FormatFailure("Failed to print config");
  cmd->Short("List all preheat provider instances in Skelda")
      .Long(
          "List all preheat provider instances registered in Skelda. You can paginate the results, \nfilter them "
          "using a query string, and sort them in ascending or descending order. \nThis command provides an easy way "
          "to view all instances along with their details.")
      .Example(
          "  skelda instance list --page 1 --page-size 10\n  skelda instance list --query \"name=my-instance\" "
          "--sort \"asc\"");
  AddListFlags(*cmd, opts->flags);
  cmd->Run(RunWith(opts, RunListInstance));
  return cmd;
}

}  // namespace skelda::cmd::instance
