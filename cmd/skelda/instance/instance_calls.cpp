// Preheat provider instance wrappers.
#include "cmd/skelda/instance/instance_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/preheat.hpp"
#include "cmd/skelda/run/client.hpp"
#include "cmd/skelda/run/validate.hpp"

namespace skelda::cmd::instance {

namespace client = sdk::client;
namespace models = sdk::models;

// Takes a context and an API handle from the client, sends the request and logs only on success.
// Errors are returned without a prefix, so adding one is up to the caller.
Status CreateInstance(const Client& client, const models::Instance& instance) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  // These names refer into cc, so cc has to stay alive until the request is done. The other
  // wrappers here rely on the same pattern.
  auto& [ctx, api] = *cc;
  // A fresh body is built instead of passing on the caller's record, so fields not listed, such as
  // ID and Status, keep the model's defaults whatever the caller had in them.
  models::Instance body{.AuthInfo = instance.AuthInfo,
                        .AuthMode = instance.AuthMode,
                        .Description = instance.Description,
                        .Enabled = instance.Enabled,
                        .Endpoint = std::string(cmd::TrimSpace(instance.Endpoint)),
                        .Insecure = instance.Insecure,
                        .Name = instance.Name,
                        .Vendor = instance.Vendor};
  auto created = client::CreateInstance(*api, body, ctx);
  if (!created) return created.error();
  log::Info("Instance {} created", instance.Name);
  return Ok();
}

// Deletes by name and asks nothing; a caller that wants a confirmation must get it beforehand.
Status DeleteInstance(const Client& client, const std::string& name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteInstance(*api, name, ctx);
  if (!deleted) return deleted.error();
  log::Info("instance deleted successfully");
  return Ok();
}

Result<ListInstancesOK> ListInstance(const Client& client, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListInstances(*api, {.Page = flags.Page, .PageSize = flags.PageSize, .Q = flags.Q, .Sort = flags.Sort},
                               ctx);
}

Result<std::vector<models::Instance>> ListAllInstances(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListAllInstances(*api, ctx);
}

// Tells a failed search from one without a match: the first returns the search's error, the second
// kNotFound.
Result<std::string> GetInstanceNameByID(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto found = client::FindInstanceById(*api, id, ctx);
  if (!found) return found.error();
  if (!*found) return Error("no instance found with ID: " + std::to_string(id), ErrorKind::kNotFound);
  return (*found)->Name;
}

}  // namespace skelda::cmd::instance
