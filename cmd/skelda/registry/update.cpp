// `registry update`: the fetched values, changed by the given flags, then the update form.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/run/update_flags.hpp"
#include "core/log.hpp"
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/registry/update_view.hpp"

namespace skelda::cmd::registry {

namespace models = sdk::models;

namespace {

// Updates one registry endpoint by fetching its record, overlaying the given flags, letting a form
// or a plain check settle the result, and sending it back. RunUpdateRegistry drives the sequence,
// and one flag table serves both to declare the command line options and to apply them, so the two
// cannot drift apart. The fetched values are the base for the update, so a field the user leaves
// alone is sent back as the server reported it. The credential part is optional in the model, and
// CredentialOf creates it on first access so that flag accessors can hand out pointers into it.
models::RegistryCredential& CredentialOf(models::Registry& r) {
  if (!r.Credential) r.Credential.emplace();
  return *r.Credential;
}

// The update flags in the order they are declared and applied; --insecure is the one boolean.
const UpdateFlagTable<models::Registry> kUpdateFlags = {
    {"name", 'n', "Name of the registry", [](models::Registry& r) { return &r.Name; }},
    {"type", 't', "Type of the registry", [](models::Registry& r) { return &r.Type; }},
    {"description", 'd', "Description of the registry", [](models::Registry& r) { return &r.Description; }},
    {"url", 'u', "Registry endpoint URL", [](models::Registry& r) { return &r.URL; }},
    {"insecure", 'i', "Skip verification of the endpoint's TLS certificate", nullptr,
     [](models::Registry& r) { return &r.Insecure; }},
    {"credential-access-key", 'k', "Access key, e.g. user name when credential type is 'basic'",
     [](models::Registry& r) { return &CredentialOf(r).AccessKey; }},
    {"credential-access-secret", 's', "Access secret, e.g. password when credential type is 'basic'",
     [](models::Registry& r) { return &CredentialOf(r).AccessSecret; }},
    {"credential-type", 0, "Credential type, such as 'basic', 'oauth'",
     [](models::Registry& r) { return &CredentialOf(r).Type; }},
};

}  // namespace

// Creates the credential even when no credential flag was given, so callers may dereference
// target.Credential afterwards. The set of changed names is what separates a flag given as empty
// from one not given.
void ApplyUpdateFlags(models::Registry& target, const models::Registry& flags, const std::set<std::string>& changed) {
  CredentialOf(target);
  kUpdateFlags.Apply(target, flags, changed);
}

Status RunUpdateRegistry(CommandEnv& ctx, const UpdateOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto id, RegistryIdFromArgs(ctx, opts.args, "failed to get registry id"));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  auto got = sdk::client::GetRegistry(api, id);
  if ((!got && got.error().Is(ErrorKind::kNotFound)) || (got && got->Payload.ID == 0))
    return Error("registry is not found", ErrorKind::kNotFound);
  SKELDA_RETURN_IF_ERROR(got);
  const models::Registry* fetched = &got->Payload;
  // The record sent back holds only what the update carries.
  models::Registry registry;
  registry.Name = fetched->Name;
  registry.Type = fetched->Type;
  registry.Description = fetched->Description;
  registry.URL = fetched->URL;
  registry.Insecure = fetched->Insecure;
  registry.Credential = fetched->Credential.value_or(models::RegistryCredential{});
  ApplyUpdateFlags(registry, opts.values, opts.changed);
  if (ctx.io.Interactive()) {
    SKELDA_TRY(UpdateRegistryView(ctx.io, registry));
  } else {
    // Without a terminal the flags stand in for the form, under the form's checks.
    if (opts.changed.empty())
      return ctx.io.NeedTerminal("the registry's new values", "pass the values to change as flags (--url, --name, ...)");
    SKELDA_TRY(ValidateUpdate(registry));
  }
  // All seven update keys are sent, empty texts included; the type is not.
  const models::RegistryCredential& credential = *registry.Credential;
  const models::RegistryUpdate update =
      models::RegistryUpdateOf(registry.Name, registry.URL, registry.Description, registry.Insecure, credential.Type,
                               credential.AccessKey, credential.AccessSecret);
  SKELDA_RETURN_IF_ERROR(sdk::client::UpdateRegistry(api, id, update), "failed to update registry");
  Report(ctx.io, "registry updated successfully");
  return Ok();
}

std::unique_ptr<cli::Command> UpdateRegistryCommand() {
  auto opts = std::make_shared<UpdateOptions>();
  auto cmd = cli::NewCommand("update [registry_name]");
  cmd->Short("update registry").Args(cli::ArgRule::MaximumN(1));
  kUpdateFlags.Declare(*cmd, opts->values);
  cmd->ArgCompletions(lookup::Registries());
  cmd->Run(RunWithChanged(opts, RunUpdateRegistry, kUpdateFlags));
  return cmd;
}

}  // namespace skelda::cmd::registry
