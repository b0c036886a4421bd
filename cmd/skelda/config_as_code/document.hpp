// The configuration document of `export` and `apply`: its records, the reader that checks a whole
// YAML text (every error named by its place, `projects[1].webhooks[0].event_types`), and the
// writers (YAML and JSON, keys in the documented order).
//
// A key left out of a document is not managed: apply leaves that value (or that whole list) as the
// server has it. Export writes every key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::cmd::config_as_code {

struct LabelSpec {
  std::string name;
  std::optional<std::string> color;
  std::optional<std::string> description;
};

struct AllowlistSpec {
  // Managed when set; the inner value is the expiry in seconds since the epoch, nullopt for none.
  std::optional<std::optional<int64_t>> expires_at;
  std::optional<std::vector<std::string>> items;
};

// A rule's selector: `matches` or `excludes` with its pattern.
struct Selector {
  bool excludes = false;
  std::string pattern;
  bool operator==(const Selector&) const = default;
};

struct RuleSpec {
  Selector repositories;
  Selector tags;
  std::optional<bool> disabled;
};

struct WebhookSpec {
  std::string name;
  std::optional<std::string> description;
  std::optional<bool> enabled;
  std::vector<std::string> event_types;
  std::optional<std::string> notify_type;
  std::string endpoint;
  std::optional<std::string> payload_format;
  std::optional<bool> skip_cert_verify;
  std::optional<std::string> auth_header;  // a secret: never written, never shown
};

struct ProjectSpec {
  std::string name;
  std::optional<bool> is_public;
  std::optional<int64_t> storage_limit;  // bytes, -1 for no limit
  std::optional<std::vector<std::pair<std::string, std::string>>> config;
  std::optional<std::vector<RuleSpec>> immutable_rules;
  std::optional<std::vector<WebhookSpec>> webhooks;
};

struct Document {
  std::optional<std::string> server;  // informative only
  std::optional<std::vector<LabelSpec>> labels;
  std::optional<AllowlistSpec> cve_allowlist;
  std::optional<std::vector<ProjectSpec>> projects;
};

// The project metadata keys a document may hold under `config` (`public` has its own key).
const std::vector<std::string_view>& ConfigKeys();

// Reads the value of `${NAME}`; nullopt when the variable is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The variables of `env` (none when null).
EnvLookup LookupIn(const Env* env);

// Reads and checks a whole document. On failure the error text holds one line per problem,
// each "<place>: <what is wrong> (line N)".
Result<Document> ParseDocument(std::string_view text, const EnvLookup& env);

// "10GiB" (B, KiB, MiB, GiB, TiB), or "-1" for no limit.
Result<int64_t> ParseSize(std::string_view text);
// The largest unit the size is a whole number of; -1 stays -1.
std::string FormatSize(int64_t bytes);

// "2030-12-31" (midnight UTC) or an RFC 3339 date-time.
Result<int64_t> ParseDate(std::string_view text);
// A date when the instant is midnight UTC, else an RFC 3339 date-time in UTC.
std::string FormatDate(int64_t unix_seconds);

// The document as JSON, keys in the documented order; auth headers are left out.
nlohmann::ordered_json DocumentJson(const Document& doc);
// The document as YAML, the same keys in the same order, ending with a newline.
std::string DocumentYaml(const Document& doc);

}  // namespace skelda::cmd::config_as_code
