// The credHelpers edit of docker's config.json: found with a scan of the top-level members, written
// by inserting text, so keys, order, spacing and unknown content stay as they were.
#include "cmd/skelda/login/docker_config.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_span.hpp"
#include "store/atomic_file.hpp"
#include "store/paths.hpp"

namespace skelda::cmd {
namespace {

using core::JsonSkipSpace;
using core::JsonStringEnd;
using core::JsonValueEnd;

struct Member {
  std::string key;
  size_t key_begin = 0;
  size_t value_begin = 0;
  size_t value_end = 0;
};

// The members of the (valid) object whose '{' is at `open`.
std::vector<Member> Members(std::string_view text, size_t open) {
  std::vector<Member> out;
  size_t i = JsonSkipSpace(text, open + 1);
  while (i < text.size() && text[i] == '"') {
    Member m;
    m.key_begin = i;
    size_t key_end = JsonStringEnd(text, i);
    m.key = nlohmann::json::parse(text.substr(i, key_end - i)).get<std::string>();
    m.value_begin = JsonSkipSpace(text, JsonSkipSpace(text, key_end) + 1);  // past the colon
    m.value_end = JsonValueEnd(text, m.value_begin);
    out.push_back(std::move(m));
    i = JsonSkipSpace(text, m.value_end);
    if (i < text.size() && text[i] == ',') i = JsonSkipSpace(text, i + 1);
  }
  return out;
}

std::string Quoted(std::string_view s) { return nlohmann::json(std::string(s)).dump(); }

// The white space before the first member of the object at `open` (from its last line break),
// or empty when the object is written on one line.
std::string MemberIndent(std::string_view text, size_t open, const std::vector<Member>& members) {
  if (members.empty()) return "";
  std::string_view gap = text.substr(open + 1, members.front().key_begin - open - 1);
  size_t nl = gap.rfind('\n');
  return nl == std::string_view::npos ? "" : std::string(gap.substr(nl + 1));
}

// The indent of a member one level deeper than a top-level member indented by `indent`.
std::string Deeper(const std::string& indent) { return indent + indent; }

}  // namespace

Result<std::string> DockerConfigPath(const Env& env) {
  if (const char* dir = env.Get("DOCKER_CONFIG"); dir && *dir) return store::JoinPath(dir, "config.json");
  auto home = store::HomeDir(env);
  if (!home) return home.error();
  return store::JoinPath(store::JoinPath(*home, ".docker"), "config.json");
}

std::string DockerHost(std::string_view address) {
  if (size_t sep = address.find("://"); sep != std::string_view::npos) address.remove_prefix(sep + 3);
  return std::string(address.substr(0, address.find_first_of("/?#")));
}

Result<std::optional<std::string>> WithCredHelper(std::string_view text, std::string_view host) {
  const std::string entry = Quoted(host) + ": " + Quoted(kDockerHelper);
  const size_t open = JsonSkipSpace(text, 0);
  if (open == text.size()) return std::optional<std::string>("{\n\t\"credHelpers\": {\n\t\t" + entry + "\n\t}\n}\n");
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || text[open] != '{')
    return Error("it is not a JSON object; it was left as it was");
  const auto members = Members(text, open);
  std::string out(text);
  const Member* helpers = nullptr;
  for (const auto& m : members)
    if (m.key == "credHelpers") helpers = &m;  // the last one counts, as for a JSON reader
  if (!helpers) {
    const std::string indent = MemberIndent(text, open, members);
    std::string added;
    if (members.empty()) {
      // "{}" or "{ }": written out as docker writes a new file.
      out.replace(open, JsonValueEnd(text, open) - open, "{\n\t\"credHelpers\": {\n\t\t" + entry + "\n\t}\n}");
      return std::optional<std::string>(std::move(out));
    }
    if (indent.empty())
      added = "\"credHelpers\": {" + entry + "}, ";
    else
      added = "\"credHelpers\": {\n" + Deeper(indent) + entry + "\n" + indent + "},\n" + indent;
    out.insert(members.front().key_begin, added);
    return std::optional<std::string>(std::move(out));
  }
  if (!parsed["credHelpers"].is_object()) return Error("its credHelpers is not a JSON object; it was left as it was");
  const auto inner = Members(text, helpers->value_begin);
  for (const auto& m : inner) {
    if (m.key != host) continue;
    if (parsed["credHelpers"][std::string(host)] == kDockerHelper) return std::optional<std::string>();
    out.replace(m.value_begin, m.value_end - m.value_begin, Quoted(kDockerHelper));
    return std::optional<std::string>(std::move(out));
  }
  if (inner.empty()) {
    out.replace(helpers->value_begin, helpers->value_end - helpers->value_begin, "{" + entry + "}");
    return std::optional<std::string>(std::move(out));
  }
  const std::string indent = MemberIndent(text, helpers->value_begin, inner);
  out.insert(inner.front().key_begin, entry + (indent.empty() ? ", " : ",\n" + indent));
  return std::optional<std::string>(std::move(out));
}

Result<bool> AddDockerCredHelper(const std::string& path, std::string_view host) {
  const std::string dir = store::DirName(path);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return Error(store::ErrnoText("mkdir", dir, errno));
  std::string text;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    auto read = store::ReadRegularFile(path, size_t{16} << 20);
    if (!read) return std::move(read).error();
    text = std::move(*read);
  }
  auto changed = WithCredHelper(text, host);
  if (!changed) return Error::Wrap(path, changed.error());
  if (!*changed) return false;
  SKELDA_TRY(store::WriteFileAtomic(path, **changed, 0600));
  return true;
}

}  // namespace skelda::cmd
