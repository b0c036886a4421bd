// Fault injection rules and the request log.
#include "devserver/faults.hpp"

namespace skelda::devserver {

// Keeps fault rules and a log of requests, each behind its own mutex. Rules given as JSON to Apply
// or as text to ParseFailFlag are checked by FromJson, while Add stores a rule as given. Take
// returns a copy of the first stored rule that matches a request. In the log, Begin returns an
// index that the caller passes to Finish once the status is known.
Json FaultRule::ToJson() const {
  Json j{{"prefix", prefix}};
  if (exact) j["exact"] = true;
  if (!method.empty()) j["method"] = method;
  if (!query.empty()) j["query"] = query;
  if (status) j["status"] = status;
  if (body) j["body"] = *body;
  if (!content_type.empty()) j["content_type"] = content_type;
  if (!headers.empty()) {
    Json h = Json::object();
    for (const auto& [k, v] : headers) h[k] = v;
    j["headers"] = h;
  }
  if (malformed) j["malformed"] = true;
  if (drop) j["drop"] = true;
  if (truncate) j["truncate"] = true;
  if (delay_ms) j["delay_ms"] = delay_ms;
  if (pad_bytes) j["pad_bytes"] = pad_bytes;
  if (times >= 0) j["times"] = times;
  return j;
}

Result<FaultRule> FaultRule::FromJson(const Json& j) {
  if (!j.is_object()) return Error("a fault rule must be a JSON object");
  FaultRule r;
  try {
    // A value of the wrong type makes get throw, which ends in the catch below. An unknown key is
    // an error too, so a misspelt name cannot yield a rule that silently lacks a setting.
    for (const auto& [key, v] : j.items()) {
      if (key == "prefix") r.prefix = v.get<std::string>();
      else if (key == "exact") r.exact = v.get<bool>();
      else if (key == "method") r.method = v.get<std::string>();
      else if (key == "query") r.query = v.get<std::string>();
      else if (key == "status") r.status = v.get<int>();
      else if (key == "body") r.body = v.get<std::string>();
      else if (key == "content_type") r.content_type = v.get<std::string>();
      else if (key == "headers") {
        for (const auto& [hk, hv] : v.items()) r.headers.emplace_back(hk, hv.get<std::string>());
      } else if (key == "malformed") r.malformed = v.get<bool>();
      else if (key == "drop") r.drop = v.get<bool>();
      else if (key == "truncate") r.truncate = v.get<bool>();
      else if (key == "delay_ms") r.delay_ms = v.get<int64_t>();
      else if (key == "pad_bytes") r.pad_bytes = v.get<int64_t>();
      else if (key == "times") r.times = v.get<int64_t>();
      else return Error("unknown fault rule key: " + key);
    }
  } catch (const std::exception& e) {
    return Error(std::string("invalid fault rule: ") + e.what());
  }
  // Checked after the loop because an object without a prefix key leaves the field empty; empty()
  // comes first, as front() needs a character.
  if (r.prefix.empty() || r.prefix.front() != '/') return Error("a fault rule needs a prefix starting with '/'");
  if (r.status && (r.status < 100 || r.status > 599)) return Error("invalid fault status");
  return r;
}

bool FaultRule::Matches(const std::string& m, const std::string& raw_path, const std::string& raw_query) const {
  if (!method.empty() && method != m) return false;
  if (!query.empty() && raw_query.find(query) == std::string::npos) return false;
  if (exact) return raw_path == prefix || raw_path == "/api/v2.0" + prefix;
  // Compares plain text without regard to segment ends: "/projects" matches "/projects/p" but also
  // "/projects2".
  return raw_path.starts_with(prefix) || raw_path.starts_with("/api/v2.0" + prefix);
}

Result<FaultRule> ParseFailFlag(const std::string& text) {
  // The last '=' splits, so the prefix may contain one: "/a=b=503" gives "/a=b" and 503.
  auto eq = text.rfind('=');
  if (eq == std::string::npos) return Error("--fail wants PREFIX=STATUS, got " + text);
  auto status = ParseInt(text.substr(eq + 1));
  if (!status) return Error("--fail wants a numeric status, got " + text);
  return FaultRule::FromJson(Json{{"prefix", text.substr(0, eq)}, {"status", *status}});
}

void FaultSet::SetLatency(int64_t ms) {
  std::lock_guard lock(mu_);
  latency_ms_ = ms;
}

int64_t FaultSet::Latency() const {
  std::lock_guard lock(mu_);
  return latency_ms_;
}

void FaultSet::Add(FaultRule rule) {
  std::lock_guard lock(mu_);
  rules_.push_back(std::move(rule));
}

void FaultSet::Clear() {
  std::lock_guard lock(mu_);
  rules_.clear();
  latency_ms_ = 0;
}

// Matching and counting down share one lock, so two concurrent requests cannot both consume a
// rule's last use.
std::optional<FaultRule> FaultSet::Take(const std::string& method, const std::string& raw_path,
                                        const std::string& raw_query) {
  std::lock_guard lock(mu_);
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (!it->Matches(method, raw_path, raw_query)) continue;
    // Copied first because the next line may erase the element. With times 2, the copy says 2 and
    // the stored rule keeps 1; the next match erases it.
    FaultRule r = *it;
    if (it->times > 0 && --it->times == 0) rules_.erase(it);
    return r;
  }
  return std::nullopt;
}

Json FaultSet::ToJson() const {
  std::lock_guard lock(mu_);
  Json rules = Json::array();
  for (const auto& r : rules_) rules.push_back(r.ToJson());
  return Json{{"latency_ms", latency_ms_}, {"rules", rules}};
}

Status FaultSet::Apply(const Json& j) {
  if (!j.is_object()) return Error("faults must be a JSON object");
  std::vector<FaultRule> parsed;
  std::optional<int64_t> latency;
  bool append = false;
  try {
    if (j.contains("latency_ms")) latency = j.at("latency_ms").get<int64_t>();
    if (j.contains("append")) append = j.at("append").get<bool>();
  } catch (const std::exception& e) {
    return Error(std::string("invalid faults: ") + e.what());
  }
  if (j.contains("rules")) {
    if (!j.at("rules").is_array()) return Error("\"rules\" must be a list");
    for (const auto& rj : j.at("rules")) {
      auto r = FaultRule::FromJson(rj);
      if (!r) return r.error();
      parsed.push_back(std::move(*r));
    }
  }
  // Locked only after everything has parsed, so a faulty rule leaves the current set untouched.
  std::lock_guard lock(mu_);
  if (latency) latency_ms_ = *latency;
  // Without append the old rules go even when no "rules" key was given: {"latency_ms": 50} also
  // empties the list.
  if (!append) rules_.clear();
  for (auto& r : parsed) rules_.push_back(std::move(r));
  return Ok();
}

size_t RequestLog::Begin(Json entry) {
  std::lock_guard lock(mu_);
  entries_.push_back(std::move(entry));
  // Cleared entries count too: after 3 were cleared, the next entry gets index 3 though it sits at
  // position 0.
  return cleared_ + entries_.size() - 1;
}

void RequestLog::Finish(size_t index, int status) {
  std::lock_guard lock(mu_);
  // The entry may have been cleared since Begin; its late status is then dropped. Testing index <
  // cleared_ first keeps the unsigned subtraction from wrapping.
  if (index < cleared_ || index - cleared_ >= entries_.size()) return;
  entries_[index - cleared_]["status"] = status;
}

Json RequestLog::All() const {
  std::lock_guard lock(mu_);
  return Json(entries_);
}

void RequestLog::Clear() {
  std::lock_guard lock(mu_);
  cleared_ += entries_.size();
  entries_.clear();
}

}  // namespace skelda::devserver
