// Label wrappers.
#include "cmd/skelda/label/label_calls.hpp"

#include "sdk/v2.0/label.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::label {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {

// The record sent by create and update: the four values the commands set, nothing else.
models::Label Body(const std::string& name, const std::string& color, const std::string& description,
                   const std::string& scope) {
  // The ID and other fields keep the model's defaults; an update passes its id beside the record.
  models::Label l;
  l.Name = name;
  l.Color = color;
  l.Description = description;
  l.Scope = scope;
  return l;
}

}  // namespace

// Returns only success or the error; the server's answer is dropped and nothing is printed.
Status CreateLabel(const Client& client, const std::string& name, const std::string& color,
                   const std::string& description, const std::string& scope) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto created = client::CreateLabel(*api, Body(name, color, description, scope), ctx);
  if (!created) return created.error();
  return Ok();
}

// An empty scope is replaced by "g" before sending, while a given one such as "p" goes through
// unchanged.
Result<ListLabelsOK> ListLabel(const Client& client, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListLabels(*api,
                            {.Page = flags.Page,
                             .PageSize = flags.PageSize,
                             .ProjectID = flags.ProjectID,
                             .Scope = flags.Scope.empty() ? "g" : flags.Scope,
                             .Q = flags.Q,
                             .Sort = flags.Sort},
                            ctx);
}

// A missing label and a failed connection both come back as nothing, so a caller that needs the
// reason cannot get it from here.
std::optional<models::Label> GetLabel(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return std::nullopt;
  auto& [ctx, api] = *cc;
  auto got = client::GetLabelByID(*api, id, ctx);
  if (!got) return std::nullopt;
  // The response is local and no longer needed, so its label is moved out, not copied.
  return std::move(got->Payload);
}

// The id parameter decides which label is changed; label.ID is not read. All four values are taken
// from the record, so a caller changing one should fill in the others with their current values.
Status UpdateLabel(const Client& client, const models::Label& label, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto updated = client::UpdateLabel(*api, id, Body(label.Name, label.Color, label.Description, label.Scope), ctx);
  if (!updated) return updated.error();
  return Ok();
}

Status DeleteLabel(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteLabel(*api, id, ctx);
  if (!deleted) return deleted.error();
  return Ok();
}

// Searches with default list options and separates a failed request, returned as is, from a name
// that no label has, reported as kNotFound.
Result<int64_t> GetLabelIdByName(const Client& client, const std::string& name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto found = client::FindLabelByName(*api, {}, name, ctx);
  if (!found) return found.error();
  // This check must come before the dereference below, since a search without a match still counts
  // as a success.
  if (!*found) return Error("label " + name + " not found", ErrorKind::kNotFound);
  return (*found)->ID;
}

}  // namespace skelda::cmd::label
