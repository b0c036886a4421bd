// The configuration document: reading it section by section with every problem named by its
// place, reading the server the same way, and writing in the documented key order.
#include "cmd/skelda/config_as_code/document.hpp"

#include "cmd/skelda/config_as_code/plan.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include "encode/format.hpp"
#include "encode/yaml_emit.hpp"
#include "core/fanout.hpp"

namespace skelda::cmd::config_as_code {

namespace {

// Notes where a document starts, and nothing else.
class DocumentStarts final : public YAML::EventHandler {
 public:
  int line = 0;
  void OnDocumentStart(const YAML::Mark& mark) override { line = mark.line + 1; }
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
  void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
  void OnSequenceEnd() override {}
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
  void OnMapEnd() override {}
};

// The line a second document of the text begins on, if it has one. The parser is asked for two
// documents at most: after some malformed texts it would go on giving empty ones for ever.
std::optional<int> SecondDocumentLine(std::string_view text) {
  std::istringstream in{std::string(text)};
  YAML::Parser parser(in);
  DocumentStarts starts;
  if (!parser.HandleNextDocument(starts) || !parser.HandleNextDocument(starts)) return std::nullopt;
  return starts.line;
}

// False when the tree has more than kMaxDocumentNodes nodes, each alias counted as the whole
// node it stands for (a few kilobytes of aliases can stand for gigabytes, or for a cycle).
bool WithinNodeLimit(const YAML::Node& root) {
  size_t count = 0;
  std::vector<YAML::Node> todo = {root};
  while (!todo.empty()) {
    YAML::Node n = todo.back();
    todo.pop_back();
    if (++count > kMaxDocumentNodes) return false;
    if (n.IsSequence()) {
      for (const auto& item : n) todo.push_back(item);
    } else if (n.IsMap()) {
      for (const auto& kv : n) {
        todo.push_back(kv.first);
        todo.push_back(kv.second);
      }
    }
  }
  return true;
}

// Every section `--prune` can delete from, top-level and a project's.
std::vector<std::string> PrunableSections() {
  std::vector<std::string> out;
  for (const auto* list : {&Sections(), &ProjectSections()})
    for (const Section* s : *list)
      if (s->Prunable() && std::find(out.begin(), out.end(), s->Key()) == out.end()) out.emplace_back(s->Key());
  return out;
}

void ReadPrune(Reader& r, const YAML::Node& n, Document& doc) {
  auto names = r.Texts(n, "prune");
  if (!names) return;
  const std::vector<std::string> known = PrunableSections();
  std::string all;
  for (const auto& k : known) all += (all.empty() ? "" : ", ") + k;
  doc.prune.emplace();
  for (size_t i = 0; i < names->size(); ++i) {
    const std::string& name = (*names)[i];
    if (std::find(known.begin(), known.end(), name) == known.end())
      r.Fail(n[i], Reader::Index("prune", i), "not a section --prune deletes from: " + name + " (" + all + ")");
    else
      doc.prune->insert(name);
  }
}

Result<Document> Read(const YAML::Node& root, Reader& r) {
  Document doc;
  std::vector<std::string_view> keys = {"kind", "version", "server", "prune"};
  for (const Section* s : Sections()) keys.push_back(s->Key());
  if (!r.Map(root, "", keys)) return Error("");
  if (!root["kind"] || !root["kind"].IsScalar() || root["kind"].Scalar() != "SkeldaConfig")
    r.Fail(root["kind"] ? root["kind"] : root, "kind", "expected SkeldaConfig");
  if (!root["version"] || !root["version"].IsScalar() || root["version"].Scalar() != "1")
    r.Fail(root["version"] ? root["version"] : root, "version", "expected 1");
  if (const auto s = root["server"]; s && !s.IsNull()) doc.server = r.Text(s, "server");
  if (const auto p = root["prune"]) ReadPrune(r, p, doc);
  for (const Section* s : Sections()) {
    const std::string key(s->Key());
    if (const auto n = root[key]) {
      std::any value = s->Read(r, n, key);
      if (value.has_value()) doc.sections.emplace_back(s, std::move(value));
    }
  }
  return doc;
}

// --- writing

void EmitText(YAML::Emitter& out, const std::string& s) {
  if (s.empty() || encode::YamlNeedsQuotes(s) || s.find('\x7f') != std::string::npos)
    out << YAML::DoubleQuoted << s;
  else
    out << s;
}

// The keys whose values are written in flow style, as the documentation shows them: selectors
// and lists of texts.
bool FlowKey(const std::string& key) {
  return key == "repositories" || key == "tags" || key == "items" || key == "event_types" || key == "prune";
}

// Writes a JSON value made by DocumentJson in its own key order.
void EmitValue(YAML::Emitter& out, const Json& v, const std::string& key, bool flow = false) {
  flow = flow || FlowKey(key);
  if (v.is_object()) {
    if (flow || v.empty()) out << YAML::Flow;
    out << YAML::BeginMap;
    for (const auto& [k, item] : v.items()) {
      out << YAML::Key << k << YAML::Value;
      EmitValue(out, item, k, flow);
    }
    out << YAML::EndMap;
  } else if (v.is_array()) {
    if (flow || v.empty()) out << YAML::Flow;
    out << YAML::BeginSeq;
    for (const auto& item : v) EmitValue(out, item, "", flow);
    out << YAML::EndSeq;
  } else if (v.is_null()) {
    out << YAML::Null;
  } else if (v.is_boolean()) {
    out << v.get<bool>();
  } else if (v.is_number_integer()) {
    out << v.get<int64_t>();
  } else if (key == "expires_at" || key == "storage_limit") {
    out << v.get<std::string>();  // a date or size reads back as a text; no quotes, as documented
  } else {
    EmitText(out, v.get<std::string>());
  }
}

}  // namespace

const std::any* Find(const Values& values, const Section& section) {
  for (const auto& [s, v] : values)
    if (s == &section) return &v;
  return nullptr;
}

EnvLookup LookupIn(const Env* env) {
  return [env](const std::string& name) -> std::optional<std::string> {
    const char* v = env ? env->Get(name.c_str()) : nullptr;
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

Result<Document> ParseDocument(std::string_view text, const EnvLookup& env) {
  if (text.size() > kMaxDocumentBytes)
    return Error("the document is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB");
  YAML::Node root;
  std::optional<int> second;
  try {
    root = YAML::Load(std::string(text));
    second = SecondDocumentLine(text);
  } catch (const YAML::Exception& e) {
    return Error("not a YAML document: " + e.msg + " (line " + std::to_string(e.mark.line + 1) + ")");
  }
  if (second)
    return Error("more than one YAML document: a second one begins at line " + std::to_string(*second) +
                 " (one document holds the whole configuration)");
  if (root.IsNull() && root.Mark().line < 0) return Error("the document is empty");
  if (!WithinNodeLimit(root))
    return Error("the document has more than " + std::to_string(kMaxDocumentNodes) + " values, aliases expanded");
  Reader r(env);
  Result<Document> doc = Error("");
  try {
    doc = Read(root, r);
  } catch (const YAML::Exception& e) {
    r.errors.push_back(e.msg + " (line " + std::to_string(e.mark.line + 1) + ")");
    ++r.failures;
  }
  if (r.failures > 0) {
    std::string all;
    for (size_t i = 0; i < r.errors.size(); ++i) all += (i ? "\n" : "") + r.errors[i];
    if (r.failures > r.errors.size())
      all += "\n... and " + std::to_string(r.failures - r.errors.size()) + " more problems";
    return Error(all);
  }
  return doc;
}

Result<ServerState> ReadServer(const sdk::client::SkeldaAPI& api, const ReadScope& scope,
                               const std::vector<const Section*>& sections, Notes* forbidden) {
  // TLS is set up once here, before the requests that share it go side by side.
  if (api.Scheme() == "https") (void)api.GetTransport().PrepareTls();
  const Source src{api, scope};
  std::vector<std::any> values(sections.size());
  std::vector<Status> done = core::RunSideBySide(sections.size(), [&](size_t i) -> Status {
    SKELDA_ASSIGN_OR_RETURN(values[i], sections[i]->Fetch(src));
    return Ok();
  });
  ServerState state;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (!done[i] && forbidden && done[i].error().Status() == 403) {
      forbidden->unrepresented.push_back(std::string(sections[i]->Key()) + ": this login may not read it (" +
                                         done[i].error().Text() + ")");
      continue;
    }
    SKELDA_RETURN_IF_ERROR(done[i]);
    state.sections.emplace_back(sections[i], std::move(values[i]));
  }
  return state;
}

Document StateDocument(const ServerState& state, Notes& notes) {
  Document doc;
  for (const auto& [s, have] : state.sections) doc.sections.emplace_back(s, s->Export(have, notes));
  return doc;
}

namespace {

constexpr const char* kVariableKey = "\x01variable";

// Every `$` of a text written twice: apply reads `$$` back as one `$`, so a server value is never
// taken for a variable. A variable export names for a secret becomes its `${NAME}`.
void EscapeDollars(Json& v) {
  if (v.is_object() && v.size() == 1 && v.contains(kVariableKey)) {
    v = "${" + v[kVariableKey].get<std::string>() + "}";
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.find('$') == std::string::npos) return;
    std::string out;
    for (char c : s) out += c == '$' ? "$$" : std::string(1, c);
    v = std::move(out);
  } else if (v.is_structured()) {
    for (auto& item : v) EscapeDollars(item);
  }
}

}  // namespace

std::string SecretVariable(Notes& notes, std::string_view kind, std::string_view object, std::string_view what) {
  std::string name(kind);
  name += '_';
  for (unsigned char c : object) name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  name += '_';
  name += what;
  notes.variables.push_back(name);
  return name;
}

Json VariableJson(const std::string& name) { return Json{{kVariableKey, name}}; }

Json DocumentJson(const Document& doc) {
  Json j;
  j["kind"] = "SkeldaConfig";
  j["version"] = 1;
  if (doc.server) j["server"] = *doc.server;
  if (doc.prune) j["prune"] = std::vector<std::string>(doc.prune->begin(), doc.prune->end());
  for (const Section* s : Sections())
    if (const std::any* v = Find(doc.sections, *s)) j[std::string(s->Key())] = s->Write(*v);
  EscapeDollars(j);
  return j;
}

std::string DocumentYaml(const Document& doc) {
  YAML::Emitter out;
  out.SetIndent(2);
  out.SetBoolFormat(YAML::TrueFalseBool);
  out.SetNullFormat(YAML::LowerNull);
  EmitValue(out, DocumentJson(doc), "");
  // The emitter leaves DEL as it is inside double quotes, where YAML wants it escaped. It is never
  // part of a longer UTF-8 sequence, and EmitText quotes every text that holds one.
  std::string text;
  for (const char* c = out.c_str(); *c; ++c) {
    if (*c == '\x7f')
      text += "\\x7F";
    else
      text += *c;
  }
  text += "\n";
  return text;
}

namespace {
struct Unit {
  const char* name;
  int64_t bytes;
};
// The order from largest to smallest matters: FormatSize takes the first unit that divides the
// size. B divides any whole number, so it has to stay last.
constexpr Unit kUnits[] = {{"TiB", int64_t{1} << 40},
                           {"GiB", int64_t{1} << 30},
                           {"MiB", int64_t{1} << 20},
                           {"KiB", int64_t{1} << 10},
                           {"B", 1}};
}  // namespace

Result<int64_t> ParseSize(std::string_view text) {
  if (text == "-1") return int64_t{-1};
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  const auto bad = Error("not a size: " + Quoted(std::string(text)) + " (a number and B, KiB, MiB, GiB or TiB, or -1)");
  if (digits == 0 || digits > 15) return bad;
  const std::string_view unit = text.substr(digits);
  const int64_t n = std::stoll(std::string(text.substr(0, digits)));
  for (const auto& u : kUnits) {
    if (unit != u.name) continue;
    if (n > INT64_MAX / u.bytes) return bad;
    return n * u.bytes;
  }
  return bad;
}

std::string FormatSize(int64_t bytes) {
  if (bytes < 0) return "-1";
  // Zero is divisible by every unit and would come out as 0TiB, so it is left to the last line.
  // 1572864 bytes is not a whole number of MiB but is 1536 KiB, giving 1536KiB.
  for (const auto& u : kUnits)
    if (bytes != 0 && bytes % u.bytes == 0) return std::to_string(bytes / u.bytes) + u.name;
  return "0B";
}

Result<int64_t> ParseDate(std::string_view text) {
  using namespace std::chrono;
  const auto bad = Error("not a date: " + Quoted(std::string(text)) + " (YYYY-MM-DD or an RFC 3339 date-time)");
  if (text.size() == 10) {
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(std::string(text).c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3 || text[4] != '-' ||
        text[7] != '-')
      return bad;
    year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return bad;
    return int64_t{sys_days{ymd}.time_since_epoch().count()} * 86400;
  }
  auto t = encode::ParseRfc3339(text);
  if (!t) return bad;
  return t->unix_seconds;
}

std::string FormatDate(int64_t unix_seconds) {
  using namespace std::chrono;
  // Rounds down for instants before 1970 too, so that rest stays within 0 to 86399. For -1 this
  // gives day -1 and rest 86399, written as 1969-12-31T23:59:59Z; plain division would give day 0
  // and a negative rest.
  const int64_t days = unix_seconds >= 0 ? unix_seconds / 86400 : -((-unix_seconds + 86399) / 86400);
  const int64_t rest = unix_seconds - days * 86400;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  std::string out = buf;
  if (rest == 0) return out;
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02dZ", static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return out + buf;
}

}  // namespace skelda::cmd::config_as_code
