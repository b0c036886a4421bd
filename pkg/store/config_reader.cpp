// The configuration reader: YAML file contents, bound flags and set values behind one lookup.
#include "store/config_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <utf8proc.h>

#include "core/text.hpp"
#include "store/atomic_file.hpp"
#include "store/paths.hpp"

namespace skelda::store {
namespace {

bool IsDigits(std::string_view s, bool (*ok)(char)) {
  if (s.empty()) return false;
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}
// yaml-cpp reads bytes that are not UTF-8 without a word, and the rewrite would then hold other
// texts (and keys in another order) than the file did. Control characters other than tab and
// the line breaks, which YAML does not allow in a stream, it reads in ways that do not survive
// a rewrite either: a NUL can join the bytes around it into other characters. Such a file is
// refused with where the character is.
std::optional<std::string> CheckStreamText(std::string_view s) {
  size_t line = 1, column = 1;
  for (size_t pos = 0; pos < s.size();) {
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                              static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
    if (n <= 0) return "yaml: the file is not valid UTF-8";
    if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      return "yaml: line " + std::to_string(line) + ", column " + std::to_string(column) +
             ": the control character " + code + " is not allowed in the file";
    }
    if (cp == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    pos += static_cast<size_t>(n);
  }
  return std::nullopt;
}

// A text yaml-cpp would write plain but that does not read back the same: line breaks and
// other control characters (a trailing CR is dropped on reading, a CR after ':' makes a key)
// and blanks at either end. Written in double quotes, they come back as escapes.
bool NeedsEscapes(std::string_view s) {
  if (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t'))
    return true;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

bool Dec(char c) { return c >= '0' && c <= '9'; }
bool Oct(char c) { return c >= '0' && c <= '7'; }
bool Hex(char c) { return Dec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Integers and floats of the YAML core schema.
bool IsCoreNumber(std::string_view s) {
  if (s.size() > 2 && s[0] == '0' && s[1] == 'o') return IsDigits(s.substr(2), Oct);
  if (s.size() > 2 && s[0] == '0' && s[1] == 'x') return IsDigits(s.substr(2), Hex);
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return true;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s == ".inf" || s == ".Inf" || s == ".INF") return true;
  size_t i = 0, int_digits = 0, frac_digits = 0;
  while (i < s.size() && Dec(s[i])) ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && Dec(s[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && Dec(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

bool IsNullWord(std::string_view s) { return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL"; }
bool IsCoreBool(std::string_view s) {
  return s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" || s == "FALSE";
}

// Whether a text written plain could be read back as something else by any common YAML reader
// (YAML 1.1 booleans, numbers with underscores, times, ...): such texts are written quoted.
bool NeedsQuotes(std::string_view s) {
  if (IsNullWord(s) || IsCoreBool(s) || IsCoreNumber(s)) return true;
  static constexpr std::string_view kWords[] = {"y", "Y", "yes", "Yes", "YES", "n", "N", "no", "No", "NO",
                                                "on", "On", "ON", "off", "Off", "OFF"};
  for (auto w : kWords)
    if (s == w) return true;
  if (s.front() == ' ' || s.back() == ' ') return true;
  const char c = s.front();
  if (Dec(c) || c == '+' || c == '-' || c == '.') {
    for (char ch : s)
      if (!(Hex(ch) || ch == '_' || ch == '.' || ch == ':' || ch == '+' || ch == '-' || ch == 'x' ||
            ch == 'X' || ch == 'o' || ch == 'O' || ch == 'T' || ch == 't' || ch == 'Z' || ch == 'z'))
        return false;
    return true;
  }
  return false;
}

// yaml-cpp reads the escapes "\N" (U+0085) and "\_" (U+00A0) as the single bytes 0x85 and 0xA0,
// which are not UTF-8; the file itself is, so a lone such byte in a read text comes from one of
// them and is written as the character it stands for.
std::string Utf8Escapes(const std::string& s) {
  if (std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return s;
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t pos = 0; pos < s.size();) {
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                              static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
    const auto byte = static_cast<unsigned char>(s[pos]);
    if (n <= 0 && (byte == 0x85 || byte == 0xa0)) {
      out += '\xc2';
      out += s[pos];
      ++pos;
      continue;
    }
    const size_t len = n <= 0 ? 1 : static_cast<size_t>(n);
    out.append(s, pos, len);
    pos += len;
  }
  return out;
}

// Aliases may refer to their own ancestors or multiply one another; walking such a document
// would never end, so a first walk checks the expanded size and depth.
// A configuration larger than this is refused unread; no real one comes near it.
constexpr size_t kMaxConfigBytes = size_t{4} << 20;
// The expanded document (each use of an alias counted again) may hold this many nodes: more than
// a file within the size limit holds without aliases, few enough to walk and copy at once.
constexpr size_t kMaxNodes = 4'000'000;
constexpr int kMaxDepth = 1000;

struct TooDeep {};
struct TooMany {};
struct WalkBudget {
  size_t nodes = kMaxNodes;
  int depth = 0;
};

// Counts the nodes of the expanded document (aliases followed) without building anything.
void CheckSize(const YAML::Node& node, WalkBudget& budget) {
  if (budget.nodes-- == 0) throw TooMany{};
  if (budget.depth >= kMaxDepth) throw TooDeep{};
  ++budget.depth;
  if (node.IsMap()) {
    for (const auto& kv : node) {
      CheckSize(kv.first, budget);
      CheckSize(kv.second, budget);
    }
  } else if (node.IsSequence()) {
    for (const auto& item : node) CheckSize(item, budget);
  }
  --budget.depth;
}

// A copy of a parsed node with every mapping key in lower case and mappings in key order.
// Only for documents that passed CheckSize.
YAML::Node Normalize(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Map: {
      std::map<std::string, YAML::Node> sorted;
      for (const auto& kv : node) {
        std::string key = kv.first.IsScalar() ? Utf8Escapes(kv.first.Scalar()) : YAML::Dump(kv.first);
        sorted.insert_or_assign(core::AsciiLower(key), Normalize(kv.second));
      }
      YAML::Node out(YAML::NodeType::Map);
      for (auto& [k, v] : sorted) out.force_insert(k, v);  // keys are unique: no lookup per key
      return out;
    }
    case YAML::NodeType::Sequence: {
      YAML::Node out(YAML::NodeType::Sequence);
      for (const auto& item : node) out.push_back(Normalize(item));
      return out;
    }
    case YAML::NodeType::Scalar: {
      // A fresh scalar: handing back the parsed one would tie every copy to the memory of the
      // whole parsed document, and yaml-cpp merges that memory on each insertion (quadratic).
      YAML::Node out(Utf8Escapes(node.Scalar()));
      out.SetTag(node.Tag());
      return out;
    }
    default:
      return YAML::Node(YAML::NodeType::Null);
  }
}

void Emit(YAML::Emitter& out, const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Map:
      if (node.size() == 0) {
        out << YAML::Flow << YAML::BeginMap << YAML::EndMap;
        return;
      }
      out << YAML::BeginMap;
      for (const auto& kv : node) {
        out << YAML::Key;
        Emit(out, kv.first);
        out << YAML::Value;
        Emit(out, kv.second);
      }
      out << YAML::EndMap;
      return;
    case YAML::NodeType::Sequence:
      if (node.size() == 0) {
        out << YAML::Flow << YAML::BeginSeq << YAML::EndSeq;
        return;
      }
      out << YAML::BeginSeq;
      for (const auto& item : node) Emit(out, item);
      out << YAML::EndSeq;
      return;
    case YAML::NodeType::Scalar: {
      const std::string& tag = node.Tag();
      const std::string& value = node.Scalar();
      if (tag == "!") {
        if (NeedsQuotes(value) || NeedsEscapes(value)) out << YAML::DoubleQuoted;
        out << value;
      } else if (tag.empty() || tag == "?") {
        if (value.empty() || NeedsEscapes(value)) out << YAML::DoubleQuoted;
        out << value;
      } else if (constexpr std::string_view kCore = "tag:yaml.org,2002:";
                 tag.starts_with(kCore) && tag.size() > kCore.size()) {  // "!!" alone would not read back
        out << YAML::SecondaryTag(tag.substr(kCore.size()));
        if (NeedsEscapes(value)) out << YAML::DoubleQuoted;
        out << value;
      } else {
        out << YAML::VerbatimTag(tag);
        if (NeedsEscapes(value)) out << YAML::DoubleQuoted;
        out << value;
      }
      return;
    }
    default:
      out << YAML::Null;
  }
}

}  // namespace

YAML::Node TextNode(std::string_view text) {
  YAML::Node n{std::string(text)};
  n.SetTag("!");
  return n;
}

ScalarKind KindOf(const YAML::Node& scalar) {
  if (!scalar.IsDefined() || scalar.IsNull()) return ScalarKind::kNull;
  if (!scalar.IsScalar() || scalar.Tag() != "?") return ScalarKind::kText;
  const std::string& v = scalar.Scalar();
  if (IsNullWord(v)) return ScalarKind::kNull;
  if (IsCoreBool(v)) return ScalarKind::kBool;
  if (IsCoreNumber(v)) return ScalarKind::kNumber;
  return ScalarKind::kText;
}

std::string DescribeNode(const YAML::Node& node) {
  if (node.IsSequence()) return "a list";
  if (node.IsMap()) return "a mapping";
  switch (KindOf(node)) {
    case ScalarKind::kNull: return "an empty value";
    case ScalarKind::kBool: return "a boolean";
    case ScalarKind::kNumber: return "a number";
    case ScalarKind::kText: return "a text";
  }
  return "a value";
}

Status ConfigReader::ReadInConfig() {
  auto text = ReadRegularFile(path_, kMaxConfigBytes);
  if (!text.ok()) return text.error();
  return ReadFromString(*text);
}

Status ConfigReader::ReadFromString(std::string_view text) {
  if (auto bad = CheckStreamText(text)) return Error(*bad);
  YAML::Node root;
  try {
    root = YAML::Load(std::string(text));
  } catch (const YAML::Exception& e) {
    return Error("yaml: line " + std::to_string(e.mark.line + 1) + ", column " +
                 std::to_string(e.mark.column + 1) + ": " + e.msg);
  }
  if (root.IsNull()) {
    file_.clear();
    return Ok();
  }
  if (!root.IsMap()) return Error("yaml: the file holds " + DescribeNode(root) + " where a mapping of keys belongs");
  try {
    WalkBudget budget;
    CheckSize(root, budget);
  } catch (const TooDeep&) {
    return Error("yaml: the document nests deeper than " + std::to_string(kMaxDepth) + " levels");
  } catch (const TooMany&) {
    return Error("yaml: the document holds more than " + std::to_string(kMaxNodes) +
                 " values (an alias counts each time it is used)");
  }
  YAML::Node normal = Normalize(root);
  std::map<std::string, YAML::Node> contents;
  for (const auto& kv : normal) contents.emplace(kv.first.Scalar(), kv.second);
  file_ = std::move(contents);
  return Ok();
}

void ConfigReader::BindFlag(std::string_view key, std::string value, bool changed) {
  flags_.insert_or_assign(core::AsciiLower(key), Flag{std::move(value), changed});
}

void ConfigReader::Set(std::string_view key, YAML::Node value) { set_.insert_or_assign(core::AsciiLower(key), value); }

void ConfigReader::SetString(std::string_view key, std::string_view value) { Set(key, TextNode(value)); }

YAML::Node ConfigReader::Get(std::string_view key) const {
  const std::string k = core::AsciiLower(key);
  if (auto it = set_.find(k); it != set_.end()) return it->second;
  auto flag = flags_.find(k);
  if (flag != flags_.end() && flag->second.changed) return TextNode(flag->second.value);
  if (auto it = file_.find(k); it != file_.end()) return it->second;
  if (flag != flags_.end()) return TextNode(flag->second.value);
  return YAML::Node(YAML::NodeType::Undefined);
}

std::string ConfigReader::GetString(std::string_view key) const {
  YAML::Node n = Get(key);
  if (!n.IsDefined() || !n.IsScalar()) return "";
  return n.Scalar();
}

std::string ConfigReader::Encode() const {
  std::map<std::string, YAML::Node> all = file_;
  for (const auto& [k, v] : set_) all.insert_or_assign(k, v);
  YAML::Node root(YAML::NodeType::Map);
  for (const auto& [k, v] : all) root[k] = v;
  YAML::Emitter out;
  Emit(out, root);
  std::string text = out.c_str();
  text += '\n';
  return text;
}

Status ConfigReader::WriteConfig(mode_t new_file_mode, mode_t kept_bits) const {
  return WriteFileAtomic(path_, Encode(), new_file_mode, kept_bits);
}

}  // namespace skelda::store
