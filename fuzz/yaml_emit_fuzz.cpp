// The payload YAML writer: any JSON value, written as YAML and loaded back with yaml-cpp, must
// be the same value: strings stay strings (quoted whenever a reader would take them for
// something else), numbers, booleans and null keep their type and value, keys and order of
// lists are kept.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include <yaml-cpp/yaml.h>
#include <nlohmann/json.hpp>

#include "encode/yaml_emit.hpp"

namespace {

using Json = nlohmann::ordered_json;

std::string g_yaml;  // the document under test, for the report

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "yaml emit: %s\n--- document\n%s---\n", what.c_str(), g_yaml.c_str());
  std::abort();
}

// The YAML 1.2 core schema's reading of a plain scalar.
enum class Plain { kNull, kBool, kInt, kFloat, kString };
// The order of the tests matters: "12" matches both the integer and the float pattern and must
// come out as an integer. The null pattern ends in an empty alternative, so an empty scalar reads
// as null. Each pattern has to match the whole text, which leaves "12a" a string.
Plain Resolve(const std::string& s) {
  static const std::regex kNull("~|null|Null|NULL|");
  static const std::regex kBool("true|True|TRUE|false|False|FALSE");
  static const std::regex kInt("[-+]?[0-9]+|0o[0-7]+|0x[0-9a-fA-F]+");
  static const std::regex kFloat(
      "[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)");
  if (std::regex_match(s, kNull)) return Plain::kNull;
  if (std::regex_match(s, kBool)) return Plain::kBool;
  if (std::regex_match(s, kInt)) return Plain::kInt;
  if (std::regex_match(s, kFloat)) return Plain::kFloat;
  return Plain::kString;
}

// Walks the JSON value and the loaded YAML side by side and aborts at the first difference. `at`
// grows with the descent, so a report names the place, such as "$.a[0]".
void Same(const Json& j, const YAML::Node& y, const std::string& at) {
  if (j.is_object() && !j.empty()) {
    if (!y.IsMap()) Fail(at + ": a mapping did not load as one");
    // Equal sizes together with the lookup of each JSON key below also rule out keys that only the
    // YAML has.
    if (y.size() != j.size()) Fail(at + ": the mapping has another number of keys");
    for (auto it = j.begin(); it != j.end(); ++it) {
      // On a const node, looking up a missing key gives an undefined node instead of adding the
      // key, so the test below can see the loss.
      const YAML::Node v = y[it.key()];
      if (!v.IsDefined()) Fail(at + ": key " + it.key() + " is lost");
      Same(it.value(), v, at + "." + it.key());
    }
    // The lookup above compares keys by text alone, so an unquoted true would be found for the key
    // "true". This pass catches it: a key without the "!" tag that yaml-cpp gives quoted scalars
    // must resolve to a string.
    for (const auto& kv : y)
      if (kv.first.Tag() != "!" && Resolve(kv.first.Scalar()) != Plain::kString)
        Fail(at + ": key " + kv.first.Scalar() + " loads as another type");
    return;
  }
  if (j.is_array() && !j.empty()) {
    if (!y.IsSequence()) Fail(at + ": a list did not load as one");
    if (y.size() != j.size()) Fail(at + ": the list has another length");
    for (size_t i = 0; i < j.size(); ++i) Same(j[i], y[i], at + "[" + std::to_string(i) + "]");
    return;
  }
  // Only empty containers get this far. They are checked apart because an empty object must stay a
  // mapping and an empty list a sequence, not turn into null or into each other.
  if (j.is_object() || j.is_array()) {
    if (j.is_object() ? !y.IsMap() : !y.IsSequence()) Fail(at + ": an empty container changed");
    if (y.size() != 0) Fail(at + ": an empty container has elements");
    return;
  }
  // yaml-cpp loads a plain null as a node of its own kind, not as a scalar, so that one pairing is
  // let through.
  if (!y.IsScalar() && !(j.is_null() && y.IsNull())) Fail(at + ": a scalar did not load as one");
  // A quoted scalar is a string whatever its text says, so this flag decides ahead of Resolve in
  // each case below.
  const bool quoted = y.Tag() == "!";
  const std::string text = y.IsNull() ? "null" : y.Scalar();
  switch (j.type()) {
    case Json::value_t::string:
      if (!quoted && Resolve(text) != Plain::kString) Fail(at + ": a string loads as another type");
      if (text != j.get_ref<const std::string&>()) Fail(at + ": a string loads as another text");
      break;
    case Json::value_t::null:
      // A null node passes at once; a scalar passes only if it is unquoted and its text is one of
      // the null spellings.
      if (quoted || (!y.IsNull() && Resolve(text) != Plain::kNull)) Fail(at + ": null loads as another type");
      break;
    case Json::value_t::boolean:
      if (quoted || Resolve(text) != Plain::kBool) Fail(at + ": a boolean loads as another type");
      // The check above has limited the text to the true and false spellings, so it is not empty
      // and its first letter settles the value.
      if ((text[0] == 't' || text[0] == 'T') != j.get<bool>()) Fail(at + ": a boolean changed");
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      if (quoted || Resolve(text) != Plain::kInt) Fail(at + ": an integer loads as another type");
      // The text must equal the JSON digits exactly; a leading "+" or a hexadecimal spelling of
      // the same number fails.
      if (text != j.dump()) Fail(at + ": an integer changed");
      break;
    case Json::value_t::number_float: {
      // A whole number may be written without a fraction, as in the JSON output.
      Plain kind = quoted ? Plain::kString : Resolve(text);
      // So 1.0 may come back as "1", while a quoted "1" counts as a string and fails.
      if (kind != Plain::kFloat && kind != Plain::kInt) Fail(at + ": a number loads as another type");
      double d = std::strtod(text.c_str(), nullptr);
      // Compared exactly, without a tolerance: the writer must put out enough digits for strtod to
      // find the same double again.
      if (d != j.get<double>()) Fail(at + ": a number changed");
      break;
    }
    default: break;
  }
}

// A plain count of brackets without parsing, brackets inside strings included: 64 open at once
// pass, the 65th stops the run. It comes before the parse, and so also before Same, which recurses
// once per level.
bool TooDeep(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') --depth;
    if (depth > 64) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (TooDeep(text)) return 0;  // the codec refuses deep nesting before it gets here
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return 0;
  g_yaml = skelda::encode::EmitYaml(j);
  if (g_yaml.empty() || g_yaml.back() != '\n') Fail("the document does not end with a newline");
  YAML::Node y;
  try {
    y = YAML::Load(g_yaml);
  } catch (const YAML::Exception& e) {
    Fail(std::string("the document does not load: ") + e.what());
  }
  Same(j, y, "$");
  return 0;
}
