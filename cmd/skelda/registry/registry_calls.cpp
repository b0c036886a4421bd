// Registry endpoint wrappers.
#include "cmd/skelda/registry/registry_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/registry.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::registry {

namespace client = sdk::client;
namespace models = sdk::models;

// Wraps the registry operations of the SDK for callers that hold a Client. Each function first
// calls Use(), returns its error unchanged, and makes its request with the context and api
// obtained from it. Nothing is kept between calls, and SDK errors get no prefix here, so callers
// add their own.
Result<ListRegistriesOK> ListRegistries(const Client& client, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  // Both names refer into cc, which therefore has to live until the request has returned.
  auto& [ctx, api] = *cc;
  // In front of "::" only namespaces and types are looked up, so this is the namespace alias
  // although the parameter has the same name.
  return client::ListRegistries(*api,
                                {.Name = flags.Name,
                                 .Q = flags.Q,
                                 .Sort = flags.Sort,
                                 .Page = flags.Page,
                                 .PageSize = flags.PageSize},
                                ctx);
}

Result<std::vector<models::Registry>> ListRegistriesForForm(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto listed = client::ListRegistries(*api, {}, ctx);
  if (!listed) return listed.error();
  return std::move(listed->Payload);
}

// The server's answer is used only to detect failure; the name logged is the one the caller passed
// in.
Status CreateRegistry(const Client& client, const models::Registry& registry) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto created = client::CreateRegistry(*api, registry, ctx);
  if (!created) return created.error();
  log::Info("Registry {} created", registry.Name);
  return Ok();
}

// Sends the request at once; confirming and resolving a name are up to the caller.
Status DeleteRegistry(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteRegistry(*api, id, ctx);
  if (!deleted) return deleted.error();
  log::Info("registry deleted successfully");
  return Ok();
}

// Returns the whole response and not just its record. A not-found answer from the server keeps the
// SDK's error, unlike in GetRegistryResponse.
Result<GetRegistryOK> ViewRegistry(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto got = client::GetRegistry(*api, id, ctx);
  if (!got) return got.error();
  if (got->Payload.ID == 0) return Error("registry is not found", ErrorKind::kNotFound);
  return std::move(got).value();
}

Result<models::Registry> GetRegistryResponse(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto got = client::GetRegistry(*api, id, ctx);
  // Has to come before the general error return, or the server's own text would go out in place of
  // the fixed message.
  if (!got && got.error().Is(ErrorKind::kNotFound)) return Error("registry is not found", ErrorKind::kNotFound);
  if (!got) return got.error();
  if (got->Payload.ID == 0) return Error("registry is not found", ErrorKind::kNotFound);
  return std::move(got->Payload);
}

Status UpdateRegistry(const Client& client, const models::Registry& registry, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The record's credential is optional; a default one stands in when it is absent, so the fields
  // below can be read without a check.
  const models::RegistryCredential credential = registry.Credential.value_or(models::RegistryCredential{});
  // The record has to hold the full wanted state, such as a fetched record with edits applied: a
  // description left empty is sent empty and not skipped.
  models::RegistryUpdate update{
      .AccessKey = credential.AccessKey,
      .AccessSecret = credential.AccessSecret,
      .CredentialType = credential.Type,
      .Description = registry.Description,
      .Insecure = registry.Insecure,
      .Name = registry.Name,
      .URL = registry.URL,
  };
  auto updated = client::UpdateRegistry(*api, id, update, ctx);
  if (!updated) return updated.error();
  log::Info("registry updated successfully");
  return Ok();
}

Result<std::vector<std::string>> GetRegistryProviders(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto types = client::ListRegistryProviderTypes(*api, ctx);
  if (!types) return types.error();
  return std::move(types->Payload);
}

// Finding nothing is a success with the value 0, so callers must test for 0 before they use the
// id.
Result<int64_t> GetRegistryIdByName(const Client& client, const std::string& name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto found = client::FindRegistryByName(*api, name, ctx);
  if (!found) return found.error();
  return *found ? (*found)->ID : int64_t{0};
}

}  // namespace skelda::cmd::registry
