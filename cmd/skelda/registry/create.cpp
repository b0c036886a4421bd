// `registry create`: from flags when name, type and URL are given, else through the create form.
#include "cmd/skelda/registry/registry.hpp"

#include "core/log.hpp"

namespace skelda::cmd::registry {

constexpr char kCreateRegistryFailed[] = "failed to create registry";

Status RunCreateRegistry(CommandEnv& ctx, const CreateOptions& opts) {
  CreateView values = opts.values;
  if (values.name.empty() || values.type.empty() || values.url.empty()) {
    SKELDA_TRY(ctx.io.NeedTerminal("the new registry's values", "pass --name, --type and --url"));
    // Without providers the select stays empty and the form can only be left.
    std::vector<std::string> providers;
    if (auto api = ctx.Api())
      if (auto types = sdk::client::ListRegistryProviderTypes(*api)) providers = std::move(types->Payload);
    SKELDA_TRY(CreateRegistryView(ctx.io, values, providers));
  }
  const sdk::models::Registry registry = sdk::models::NewRegistry(
      values.name, values.type, values.url, values.description, values.insecure, values.credential);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kCreateRegistryFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateRegistry(api, registry), kCreateRegistryFailed);
  Report(ctx.io, "Registry {} created", registry.Name);
  return Ok();
}

std::unique_ptr<cli::Command> CreateRegistryCommand() {
  auto opts = std::make_shared<CreateOptions>();
  auto& v = opts->values;
  auto cmd = cli::NewCommand("create");
  cmd->Short("create registry").Example("skelda registry create").Args(cli::ArgRule::Exactly(0));
  cmd->StringFlag(&v.name, "name", 0, "", "Name of the registry")
      .StringFlag(&v.type, "type", 0, "", "Type of the registry")
      .StringFlag(&v.url, "url", 0, "", "Registry endpoint URL")
      .StringFlag(&v.description, "description", 0, "", "Description of the registry")
      .BoolFlag(&v.insecure, "insecure", 0, false, "Skip verification of the endpoint's TLS certificate")
      .StringFlag(&v.credential.AccessKey, "credential-access-key", 0, "",
                  "Access key, e.g. user name when credential type is 'basic'")
      .StringFlag(&v.credential.AccessSecret, "credential-access-secret", 0, "",
                  "Access secret, e.g. password when credential type is 'basic'")
      .StringFlag(&v.credential.Type, "credential-type", 0, "basic", "Credential type, such as 'basic', 'oauth'");
  cmd->Run(RunWith(opts, RunCreateRegistry));
  return cmd;
}

}  // namespace skelda::cmd::registry
