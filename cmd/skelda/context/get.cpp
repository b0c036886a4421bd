// `context get`: one configuration item, as YAML (the default) or JSON.
#include <ostream>

#include <nlohmann/json.hpp>

#include "cmd/skelda/context/context.hpp"
#include "cmd/skelda/context/items.hpp"
#include "cmd/skelda/run/output.hpp"
#include "encode/yaml_emit.hpp"

namespace skelda::cmd::context {

namespace {

using cmd::Json;

// A reached value as JSON; records use their field names, or their file keys with `file_keys`.
Json ValueJson(const ItemValue& v, bool file_keys) {
  auto credential = [&](const store::Credential& c) {
    return file_keys ? Json{{"name", c.name},
                            {"username", c.username},
                            {"password", c.password},
                            {"serveraddress", c.server_address}}
                     : Json{{"Name", c.name},
                            {"Username", c.username},
                            {"Password", c.password},
                            {"ServerAddress", c.server_address}};
  };
  auto list = [&](const std::vector<store::Credential>& cs) {
    Json out = Json::array();
    for (const auto& c : cs) out.push_back(credential(c));
    return out;
  };
  if (auto* s = std::get_if<std::string*>(&v)) return **s;
  if (auto* b = std::get_if<bool*>(&v)) return **b;
  if (auto* c = std::get_if<store::Credential*>(&v)) return credential(**c);
  if (auto* l = std::get_if<std::vector<store::Credential>*>(&v)) return list(**l);
  const store::SkeldaConfig& config = *std::get<store::SkeldaConfig*>(v);
  Json out = Json::object();
  out[file_keys ? "current-credential-name" : "CurrentCredentialName"] = config.current_credential_name;
  out[file_keys ? "credentials" : "Credentials"] = list(config.credentials);
  return out;
}

// One scalar in YAML form (quoted when it would read as something else).
std::string YamlScalar(const std::string& text) {
  std::string s = encode::EmitYaml(Json(text));
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The one-entry mapping; a credential keeps its fields in declaration order.
std::string ItemYaml(const std::string& key, const ItemValue& v) {
  if (auto* s = std::get_if<std::string*>(&v)) return YamlScalar(key) + ": " + YamlScalar(**s) + "\n";
  if (auto* c = std::get_if<store::Credential*>(&v)) {
    const store::Credential& cred = **c;
    return YamlScalar(key) + ":\n" + "  name: " + YamlScalar(cred.name) + "\n" +
           "  username: " + YamlScalar(cred.username) + "\n" + "  password: " + YamlScalar(cred.password) + "\n" +
           "  serveraddress: " + YamlScalar(cred.server_address) + "\n";
  }
  Json doc = Json::object();
  doc[key] = ValueJson(v, true);
  return encode::EmitYaml(doc);
}

}  // namespace

Status RunGetItem(cmd::CommandEnv& ctx, const ItemOptions& opts) {
  const std::string& item = opts.args[0];
  const std::string& format = ctx.format;
  SKELDA_ASSIGN_OR_RETURN(auto config, ctx.config.Current(), "failed to get config");
  std::vector<std::string> canonical;
  SKELDA_ASSIGN_OR_RETURN(auto value, GetValueFromConfig(config, SplitItemPath(item), opts.name, &canonical));
  const std::string key = JoinItemPath(canonical);
  std::string text;
  if (format.empty() || format == "yaml") {
    text = ItemYaml(key, value);
  } else if (format == "json") {
    Json doc = Json::object();
    doc[key] = ValueJson(value, false);
    text = cmd::EncodeJson(doc);
  } else {
    return Error("unsupported output format: " + format);
  }
  *ctx.io.out << text << '\n' << std::flush;
  return Ok();
}

}  // namespace skelda::cmd::context
