// `registry update`: the fetched values, changed by the given flags, then the update form.
#include "cmd/skelda/root/registry/registry.hpp"

#include <array>
#include <string_view>

#include "prompt/registry.hpp"
#include "views/registry/update/update.hpp"

namespace skelda::root::registry {

namespace models = sdk::models;

namespace {
// The update flags, in the order their values are applied.
constexpr std::array<std::string_view, 8> kUpdateFlags = {
    "name", "type", "description", "url", "insecure", "credential-access-key", "credential-access-secret",
    "credential-type"};
}  // namespace

// Copies from flags to target just the fields whose flag name is in changed, so an explicitly
// given empty string or false still overwrites, while an omitted flag leaves the old value. With
// changed = {"url"} and a blank flags.Name, URL is replaced and Name stays as it was.
void ApplyUpdateFlags(models::Registry& target, const models::Registry& flags, const std::set<std::string>& changed) {
  // The credential branches below write through target.Credential, so it has to hold a value
  // before the loop.
  if (!target.Credential) target.Credential.emplace();
  const models::RegistryCredential credential = flags.Credential.value_or(models::RegistryCredential{});
  for (std::string_view flag : kUpdateFlags) {
    if (!changed.contains(std::string(flag))) continue;
    if (flag == "name") target.Name = flags.Name;
    else if (flag == "type") target.Type = flags.Type;
    else if (flag == "description") target.Description = flags.Description;
    else if (flag == "url") target.URL = flags.URL;
    else if (flag == "insecure") target.Insecure = flags.Insecure;
    else if (flag == "credential-access-key") target.Credential->AccessKey = credential.AccessKey;
    else if (flag == "credential-access-secret") target.Credential->AccessSecret = credential.AccessSecret;
    else if (flag == "credential-type") target.Credential->Type = credential.Type;
  }
}

// Resolves the id, fetches the registry, copies its editable values and lays the flags over them.
// Only then does it open the form or validate, so both work on the merged values.
Status RunUpdateRegistry(const UpdateOptions& opts, IOStreams& io) {
  auto id = opts.names.empty() ? prompt::GetRegistryNameFromUser(io)
                               : ResolveRegistryId(opts.names[0], "failed to get registry id");
  if (!id) return id.error();
  auto fetched = api::GetRegistryResponse(*id);
  if (!fetched) return Error("registry is not found");

  const models::RegistryCredential old_credential = fetched->Credential.value_or(models::RegistryCredential{});
  // Built fresh from the fields copied here, so anything else in the fetched response stays out of
  // the update request.
  models::Registry registry;
  registry.Name = fetched->Name;
  registry.Type = fetched->Type;
  registry.Description = fetched->Description;
  registry.URL = fetched->URL;
  registry.Insecure = fetched->Insecure;
  registry.Credential = models::RegistryCredential{
      .AccessKey = old_credential.AccessKey, .AccessSecret = old_credential.AccessSecret, .Type = old_credential.Type};
  ApplyUpdateFlags(registry, opts.values, opts.changed);

  // With a terminal the form runs even when flags were given; they have already changed the values
  // it receives.
  if (io.Interactive()) {
    SKELDA_TRY(views::registry::UpdateRegistryView(io, registry));
  } else {
    // Without a terminal the flags stand in for the form, under the form's checks.
    if (opts.changed.empty())
      return io.NeedTerminal("the registry's new values", "pass the values to change as flags (--url, --name, ...)");
    SKELDA_TRY(views::registry::ValidateUpdate(registry));
  }
  if (auto updated = api::UpdateRegistry(registry, *id); !updated)
    return Error::Wrap("failed to update registry", updated.error());
  return Ok();
}

// The flags write straight into the shared options; Run's lambda holds a copy of the shared
// pointer, which keeps that storage alive after this function returns.
std::unique_ptr<cli::Command> UpdateRegistryCommand() {
  auto opts = std::make_shared<UpdateOptions>();
  auto& v = opts->values;
  // Created up front because the credential flags below bind to the addresses of its fields.
  auto& credential = v.Credential.emplace();
  auto cmd = cli::NewCommand("update [registry_name]");
  cmd->Short("update registry").Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&v.Name, "name", 'n', "", "Name of the registry")
      .StringFlag(&v.Type, "type", 't', "", "Type of the registry")
      .StringFlag(&v.URL, "url", 'u', "", "Registry endpoint URL")
      .StringFlag(&v.Description, "description", 'd', "", "Description of the registry")
      .BoolFlag(&v.Insecure, "insecure", 'i', false, "Skip verification of the endpoint's TLS certificate")
      .StringFlag(&credential.AccessKey, "credential-access-key", 'k', "",
                  "Access key, e.g. user name when credential type is 'basic'")
      .StringFlag(&credential.AccessSecret, "credential-access-secret", 's', "",
                  "Access secret, e.g. password when credential type is 'basic'")
      .StringFlag(&credential.Type, "credential-type", 0, "", "Credential type, such as 'basic', 'oauth'");
  cmd->Run([opts](cli::Invocation& inv) {
    // Works on a copy, so the names and changed set of this run do not stay in the options the
    // flags are bound to.
    UpdateOptions run = *opts;
    run.names = inv.args;
    // Changed tells a flag given as empty from one left at its default. A new flag needs an entry
    // in kUpdateFlags as well as a branch in ApplyUpdateFlags, or its value is dropped.
    for (std::string_view flag : kUpdateFlags)
      if (inv.Changed(flag)) run.changed.emplace(flag);
    return RunUpdateRegistry(run, inv.io);
  });
  return cmd;
}

}  // namespace skelda::root::registry
