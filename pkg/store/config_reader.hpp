// ConfigReader: the configuration reader. It reads a YAML file, binds command-line flag values to
// keys, sets keys and rewrites the whole file. Key names are compared and written in lower case;
// a value set with Set wins over a flag given on the command line, that over the file, and the
// file over the flag's default.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>

#include <yaml-cpp/yaml.h>

#include "core/result.hpp"

namespace skelda::store {

class ConfigReader {
 public:
  void SetConfigFile(std::string path) { path_ = std::move(path); }
  const std::string& ConfigFile() const { return path_; }

  // Reads and parses the file. The top level must be a mapping (an empty file is an empty one).
  // On failure the contents read before stay as they were.
  Status ReadInConfig();
  // Parses YAML text as if it were the file's contents.
  Status ReadFromString(std::string_view text);

  // Binds a flag to `key`: `value` is the flag's value, `changed` whether the command line set it
  // (when not, `value` is the default that the file overrides).
  void BindFlag(std::string_view key, std::string value, bool changed);
  void Set(std::string_view key, YAML::Node value);
  void SetString(std::string_view key, std::string_view value);

  // The raw value of a key, or an undefined node (IsDefined() false) when nothing provides one.
  YAML::Node Get(std::string_view key) const;
  // A scalar's text; empty for a missing key, a null and a list or mapping.
  std::string GetString(std::string_view key) const;
  bool IsSet(std::string_view key) const { return Get(key).IsDefined(); }

  // The file's contents with the values given by Set (flags are not part of the file), as YAML
  // with sorted top-level keys.
  std::string Encode() const;
  // Atomically replaces the file with Encode(); the modes as WriteFileAtomic takes them.
  Status WriteConfig(mode_t new_file_mode = 0644, mode_t kept_bits = 07777) const;

 private:
  std::string path_;
  std::map<std::string, YAML::Node> file_;
  std::map<std::string, YAML::Node> set_;
  struct Flag {
    std::string value;
    bool changed = false;
  };
  std::map<std::string, Flag> flags_;
};

// A string node that is written quoted whenever its plain form would read as another type.
YAML::Node TextNode(std::string_view text);

// What a plain YAML scalar stands for under the core schema; quoted scalars are always kText.
enum class ScalarKind { kNull, kBool, kNumber, kText };
ScalarKind KindOf(const YAML::Node& scalar);

// A short description of a node's shape for error texts: "a list", "a mapping", "a number", ...
std::string DescribeNode(const YAML::Node& node);

}  // namespace skelda::store
