// Fault injection rules and the log of received requests, both changeable while the server runs.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "devserver/http.hpp"

namespace skelda::devserver {

// One fault for requests whose raw path starts with `prefix` (or with "/api/v2.0" + `prefix`).
struct FaultRule {
  std::string prefix;
  bool exact = false;   // the path must be `prefix` itself, not a longer one
  std::string method;   // empty: any method
  std::string query;    // not empty: the raw query must contain it ("page=5&")
  int status = 0;       // forced status; with no `body`, answered with the error payload
  std::optional<std::string> body;  // forced body (status 200 unless `status` is set)
  std::string content_type;         // of the forced body; default application/json
  std::vector<std::pair<std::string, std::string>> headers;  // set on the answer
  bool malformed = false;  // the answer keeps its status but its body is not valid JSON
  bool drop = false;       // the connection is closed without an answer
  bool truncate = false;   // the full length is announced, half the body sent, then closed
  int64_t delay_ms = 0;    // added to this rule's requests (beyond the global latency)
  int64_t pad_bytes = 0;   // that many blanks appended to the body (still valid JSON)
  int64_t times = -1;      // how many requests it applies to; -1: no limit

  Json ToJson() const;
  static Result<FaultRule> FromJson(const Json& j);
  bool Matches(const std::string& method, const std::string& raw_path, const std::string& raw_query = "") const;
};

// Parses "PREFIX=STATUS" of the --fail flag.
Result<FaultRule> ParseFailFlag(const std::string& text);

class FaultSet {
 public:
  void SetLatency(int64_t ms);
  int64_t Latency() const;
  void Add(FaultRule rule);
  void Clear();
  // The first rule that matches, consuming one of its uses.
  std::optional<FaultRule> Take(const std::string& method, const std::string& raw_path,
                                const std::string& raw_query = "");
  Json ToJson() const;
  // {"latency_ms": N, "rules": [...], "append": bool}: replaces the rules (or adds to them).
  Status Apply(const Json& j);

 private:
  mutable std::mutex mu_;
  int64_t latency_ms_ = 0;
  std::vector<FaultRule> rules_;
};

// What the server received, for tests that check request sequences. Header names are lower-case;
// the Authorization header is replaced by "authorization" (present or not) and "user".
class RequestLog {
 public:
  size_t Begin(Json entry);
  void Finish(size_t index, int status);
  Json All() const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::vector<Json> entries_;
  size_t cleared_ = 0;  // entries dropped by Clear, so indexes stay valid
};

}  // namespace skelda::devserver
