// `registry update`: the fetched values, changed by the given flags, then the update form.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/registry/registry_calls.hpp"
#include "cmd/skelda/complete/names.hpp"
#include "cmd/skelda/registry/update_view.hpp"

namespace skelda::cmd::registry {

namespace models = sdk::models;

namespace {

// One update flag: its name, shorthand and help, and the member of the record it sets (a text
// or, for --insecure, a boolean). The table drives the declaration, the "was it given" check and
// the copy into the fetched record, in this order.
struct UpdateFlag {
  const char* name;
  char shorthand;
  const char* help;
  std::string* (*text)(models::Registry&);
  bool* (*boolean)(models::Registry&) = nullptr;
};

models::RegistryCredential& CredentialOf(models::Registry& r) {
  if (!r.Credential) r.Credential.emplace();
  return *r.Credential;
}

const UpdateFlag kUpdateFlags[] = {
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

void ApplyUpdateFlags(models::Registry& target, const models::Registry& flags, const std::set<std::string>& changed) {
  CredentialOf(target);
  models::Registry source = flags;
  for (const UpdateFlag& f : kUpdateFlags) {
    if (!changed.contains(f.name)) continue;
    if (f.text) *f.text(target) = *f.text(source);
    else *f.boolean(target) = *f.boolean(source);
  }
}

Status RunUpdateRegistry(Context& ctx, const UpdateOptions& opts) {
  auto id = RegistryIdFromArgs(ctx, opts.args, "failed to get registry id");
  if (!id) return id.error();
  auto fetched = cmd::registry::GetRegistryResponse(ctx.client, *id);
  if (!fetched) return fetched.error();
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
    SKELDA_TRY(cmd::registry::UpdateRegistryView(ctx.io, registry));
  } else {
    // Without a terminal the flags stand in for the form, under the form's checks.
    if (opts.changed.empty())
      return ctx.io.NeedTerminal("the registry's new values", "pass the values to change as flags (--url, --name, ...)");
    SKELDA_TRY(cmd::registry::ValidateUpdate(registry));
  }
  if (auto updated = cmd::registry::UpdateRegistry(ctx.client, registry, *id); !updated)
    return Error::Wrap("failed to update registry", updated.error());
  return Ok();
}

std::unique_ptr<cli::Command> UpdateRegistryCommand() {
  auto opts = std::make_shared<UpdateOptions>();
  auto cmd = cli::NewCommand("update [registry_name]");
  cmd->Short("update registry").Args(cli::ArgRule::MaximumN(1));
  for (const UpdateFlag& f : kUpdateFlags) {
    if (f.text) cmd->StringFlag(f.text(opts->values), f.name, f.shorthand, "", f.help);
    else cmd->BoolFlag(f.boolean(opts->values), f.name, f.shorthand, false, f.help);
  }
  cmd->ArgCompletions(complete::Registries());
  cmd->Run(RunWithChanged(opts, RunUpdateRegistry, kUpdateFlags));
  return cmd;
}

}  // namespace skelda::cmd::registry
