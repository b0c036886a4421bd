// Registry endpoint wrappers.
#include "api/registry.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/client/registry.hpp"
#include "utils/client.hpp"

namespace skelda::api {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {
// Page size of the complete name lookup.
constexpr int64_t kLookupPageSize = 100;
}  // namespace

// Wraps the registry endpoints of the SDK client so that callers deal only in flags, views,
// records and ids. Each wrapper first obtains a context and API client from
// utils::ContextWithClient and stops there if that fails, then makes its request and passes a
// failure back to the caller. The wrappers share no state; the lookup by name is built on the list
// wrapper and walks its pages.
Result<ListRegistriesOK> ListRegistries(const ListFlags& flags) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListRegistries(*api,
                                {.Name = flags.Name,
                                 .Q = flags.Q,
                                 .Sort = flags.Sort,
                                 .Page = flags.Page,
                                 .PageSize = flags.PageSize},
                                ctx);
}

Status CreateRegistry(const CreateRegView& view) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  // Both names refer into cc, so cc has to stay alive until the request has returned.
  auto& [ctx, api] = *cc;
  models::Registry registry;
  registry.Name = view.Name;
  registry.Type = view.Type;
  registry.Description = view.Description;
  registry.URL = view.URL;
  registry.Insecure = view.Insecure;
  // Set even when all three texts are empty, so the record always carries a credential.
  registry.Credential = models::RegistryCredential{
      .AccessKey = view.Credential.AccessKey,
      .AccessSecret = view.Credential.AccessSecret,
      .Type = view.Credential.Type,
  };
  auto created = client::CreateRegistry(*api, registry, ctx);
  if (!created) return created.error();
  // Reached only after the request succeeded; the reply itself is dropped.
  log::Info("Registry {} created", view.Name);
  return Ok();
}

Status DeleteRegistry(int64_t id) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteRegistry(*api, id, ctx);
  if (!deleted) return deleted.error();
  log::Info("registry deleted successfully");
  return Ok();
}

Result<GetRegistryOK> ViewRegistry(int64_t id) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto got = client::GetRegistry(*api, id, ctx);
  if (!got) return got.error();
  // A reply can succeed and still hold an empty record; id 0 marks that case and becomes an error
  // here.
  if (got->Payload.ID == 0) return Error("registry is not found");
  return std::move(got).value();
}

// Makes the same request as ViewRegistry, but a missing client, a failed request and id 0 all end
// as nullopt, so the caller cannot tell them apart.
std::optional<models::Registry> GetRegistryResponse(int64_t id) {
  auto cc = utils::ContextWithClient();
  if (!cc) return std::nullopt;
  auto& [ctx, api] = *cc;
  auto got = client::GetRegistry(*api, id, ctx);
  if (!got || got->Payload.ID == 0) return std::nullopt;
  return std::move(got->Payload);
}

Status UpdateRegistry(const models::Registry& registry, int64_t id) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // A record without a credential gives three empty texts, which go into the update like any
  // others.
  const models::RegistryCredential credential = registry.Credential.value_or(models::RegistryCredential{});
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

Result<std::vector<std::string>> GetRegistryProviders() {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto types = client::ListRegistryProviderTypes(*api, ctx);
  if (!types) return types.error();
  return std::move(types->Payload);
}

Result<int64_t> GetRegistryIdByName(const std::string& name) {
  ListFlags flags;
  flags.PageSize = kLookupPageSize;
  // No name filter is set, so the pages cover all registries and the exact comparison happens
  // here. Pages count from 1.
  for (flags.Page = 1;; ++flags.Page) {
    auto listed = ListRegistries(flags);
    if (!listed) return listed.error();
    for (const auto& registry : listed->Payload)
      if (registry.Name == name) return registry.ID;
    // A short page is the last one: 250 registries take pages of 100, 100 and 50, while exactly
    // 200 take a third, empty page. The page size must therefore be one the server really fills.
    if (static_cast<int64_t>(listed->Payload.size()) < kLookupPageSize) return int64_t{0};
  }
}

}  // namespace skelda::api
