// Reading a configuration document's YAML tree: every problem is collected with its place
// (`projects[1].webhooks[0].event_types`) and line instead of stopping at the first, and every
// text has its `${NAME}` variables replaced.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace skelda::cmd::config_as_code {

// Reads the value of `${NAME}`; nullopt when the variable is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool ValidUtf8(std::string_view s);

class Reader {
 public:
  explicit Reader(const EnvLookup& env) : env_(env) {}

  // The first problems found (at most kKept), and how many there are in all.
  static constexpr size_t kKept = 50;
  std::vector<std::string> errors;
  size_t failures = 0;

  void Fail(const YAML::Node& n, const std::string& place, const std::string& what);

  // A map whose keys are all among `allowed`; false (reported) when it is not a map.
  bool Map(const YAML::Node& n, const std::string& place, const std::vector<std::string_view>& allowed);
  bool Seq(const YAML::Node& n, const std::string& place);
  // False (reported as "required") when the map `n` has no `key`.
  bool Has(const YAML::Node& n, const std::string& place, const char* key);

  // A scalar with its variables replaced; nullopt (reported) for anything else.
  std::optional<std::string> Text(const YAML::Node& n, const std::string& place);
  std::optional<bool> Bool(const YAML::Node& n, const std::string& place);
  std::optional<std::vector<std::string>> Texts(const YAML::Node& n, const std::string& place);

  // The optional members of a map: set only when the key is there (and valid).
  void OptText(const YAML::Node& map, const std::string& place, const char* key, std::optional<std::string>& into);
  void OptBool(const YAML::Node& map, const std::string& place, const char* key, std::optional<bool>& into);

  // A list whose items each read as T (with `read`); nullopt when it is not a list or an item is
  // invalid. `key` names each item's identity: a second item of the same key is reported as
  // "duplicate <what><key>".
  template <typename T, typename Read, typename Key>
  std::optional<std::vector<T>> List(const YAML::Node& n, const std::string& place, Read read, Key key,
                                     const std::string& what) {
    if (!Seq(n, place)) return std::nullopt;
    std::vector<T> out;
    bool ok = true;
    for (size_t i = 0; i < n.size(); ++i) {
      std::optional<T> item = read(*this, n[i], Index(place, i));
      if (item)
        out.push_back(std::move(*item));
      else
        ok = false;
    }
    if (!ok) return std::nullopt;
    std::set<std::string> seen;
    for (size_t i = 0; i < out.size(); ++i)
      if (!seen.insert(key(out[i])).second) Fail(n[i], Index(place, i), "duplicate " + what + key(out[i]));
    return out;
  }

  static std::string Join(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
  }
  static std::string Index(const std::string& place, size_t i) { return place + "[" + std::to_string(i) + "]"; }

 private:
  std::optional<std::string> Expand(const YAML::Node& n, const std::string& place, const std::string& text);

  const EnvLookup& env_;
};

}  // namespace skelda::cmd::config_as_code
