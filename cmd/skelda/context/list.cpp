// `context list`: the stored credentials as a table, or the whole record as JSON or YAML.
#include <nlohmann/json.hpp>

#include "cmd/skelda/context/list_view.hpp"
#include "cmd/skelda/context/context.hpp"
#include "store/config.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::context {

namespace {

// The record with its field names as keys; a file without a credentials list gives null.
cmd::Json ConfigJson(const store::SkeldaConfig& config) {
  cmd::Json credentials = config.credentials_absent ? cmd::Json(nullptr) : cmd::Json::array();
  for (const auto& c : config.credentials) {
    credentials.push_back(cmd::Json{
        {"Name", c.name}, {"Username", c.username}, {"Password", c.password}, {"ServerAddress", c.server_address}});
  }
  cmd::Json out = cmd::Json::object();
  out["CurrentCredentialName"] = config.current_credential_name;
  out["Credentials"] = std::move(credentials);
  return out;
}

}  // namespace

Status RunListContexts(cmd::CommandEnv& ctx, const ContextArgs&) {
  auto config = ctx.config.Current();
  if (!config.ok())
    return Error::WrapText("failed to get config:  " + cmd::ParseSkeldaErrorMsg(config.error()), config.error());
  auto draw = [&] {
    std::vector<cmd::context::ContextListView> rows;
    rows.reserve(config->credentials.size());
    for (const auto& c : config->credentials) rows.push_back({c.name, c.username, c.server_address});
    return cmd::context::ListContexts(ctx.io, rows, config->current_credential_name);
  };
  return PrintResult(ctx, ConfigJson(*config), draw);
}

}  // namespace skelda::cmd::context
