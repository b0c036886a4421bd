// The configuration document of `export` and `apply`: the reader that checks a whole YAML text
// (every error named by its place, `projects[1].webhooks[0].event_types`), the server's state
// read section by section, and the writers (YAML and JSON, keys in the documented order).
//
// A key left out of a document is not managed: apply leaves that value (or that whole list) as the
// server has it. Export writes every key.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::cmd::config_as_code {

struct Document {
  std::optional<std::string> server;  // informative only
  Values sections;                    // the sections the document has
  // The sections `--prune` deletes from (`prune:`); nullopt: DefaultPruneReach().
  std::optional<std::set<std::string, std::less<>>> prune;
};

// What a server has of the sections read.
struct ServerState {
  Values sections;
};
// The variables of `env` (none when null).
EnvLookup LookupIn(const Env* env);

// The bounds of a document: its size, and its values with every alias expanded. The YAML tree takes
// about 80 times the text; an export of 10,000 projects is about 2.5 MB and 250,000 values.
inline constexpr size_t kMaxDocumentBytes = size_t{4} << 20;
inline constexpr size_t kMaxDocumentNodes = 1'000'000;

// Reads and checks a whole document. On failure the error text holds one line per problem,
// each "<place>: <what is wrong> (line N)".
Result<Document> ParseDocument(std::string_view text, const EnvLookup& env);

// Reads `sections` of the server (each of them side by side). With `forbidden`, a section the
// login may not read (403) is left out and named there instead of failing the whole read.
Result<ServerState> ReadServer(const sdk::client::SkeldaAPI& api, const ReadScope& scope,
                               const std::vector<const Section*>& sections, Notes* forbidden = nullptr);
// The state as a document, every key written.
Document StateDocument(const ServerState& state, Notes& notes);

// The document as JSON, keys in the documented order; secrets are left out, and every `$` of a text
// is written `$$`, as apply reads it back.
Json DocumentJson(const Document& doc);
// The document as YAML, the same keys in the same order, ending with a newline.
std::string DocumentYaml(const Document& doc);

// "10GiB" (B, KiB, MiB, GiB, TiB), or "-1" for no limit.
Result<int64_t> ParseSize(std::string_view text);
// The largest unit the size is a whole number of; -1 stays -1.
std::string FormatSize(int64_t bytes);

// "2030-12-31" (midnight UTC) or an RFC 3339 date-time.
Result<int64_t> ParseDate(std::string_view text);
// A date when the instant is midnight UTC, else an RFC 3339 date-time in UTC.
std::string FormatDate(int64_t unix_seconds);

}  // namespace skelda::cmd::config_as_code
