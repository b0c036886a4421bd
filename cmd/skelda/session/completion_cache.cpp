// Completion's name cache: where it lives, the login it fetches with, and what a change drops.
#include "cmd/skelda/session/completion_cache.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/text.hpp"
#include "store/atomic_file.hpp"
#include "store/keyring.hpp"
#include "store/paths.hpp"

namespace skelda::cmd {

namespace {

// File-name-safe and unambiguous: bytes other than letters, digits, '.', '-' and '_' as %XX.
std::string Encode(std::string_view s) {
  return core::PercentEncode(s, [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

// The non-empty pieces of `text` between `sep`s, each percent-decoded when `decode`.
std::vector<std::string> Pieces(std::string_view text, char sep, bool decode) {
  std::vector<std::string> out;
  while (!text.empty()) {
    if (text.front() == sep) {
      text.remove_prefix(1);
      continue;
    }
    size_t end = text.find(sep);
    const std::string_view piece = text.substr(0, end);
    out.push_back(decode ? core::PercentDecodeLenient(piece) : std::string(piece));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  }
  return out;
}

std::vector<std::string> Segments(std::string_view path) { return Pieces(path, '/', true); }

// The first line of a cache file: its stale-on patterns, each percent-encoded, after a marker.
constexpr std::string_view kHeaderMarker = "#stale-on";

std::string Header(const std::vector<std::string>& stale_on) {
  std::string line(kHeaderMarker);
  for (const auto& p : stale_on) line += " " + Encode(p);
  return line + "\n";
}

std::optional<std::vector<std::string>> ParseHeader(std::string_view line) {
  if (line.substr(0, kHeaderMarker.size()) != kHeaderMarker) return std::nullopt;
  return Pieces(line.substr(kHeaderMarker.size()), ' ', true);
}

bool Matches(const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == "**" && i + 1 == pattern.size()) return true;
    if (i >= path.size() || (pattern[i] != "*" && pattern[i] != path[i])) return false;
  }
  return pattern.size() == path.size();
}

Result<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A secret store that only reads: the encryption key is never generated here.
class ReadOnly : public store::KeyringProvider {
 public:
  explicit ReadOnly(std::unique_ptr<store::KeyringProvider> inner) : inner_(std::move(inner)) {}
  Status Delete(std::string_view, std::string_view) override { return Error("read-only"); }
  Result<std::string> Get(std::string_view service, std::string_view user) override {
    return inner_->Get(service, user);
  }
  Status Set(std::string_view, std::string_view, std::string_view) override { return Error("read-only"); }

 private:
  std::unique_ptr<store::KeyringProvider> inner_;
};

// The client of the login, built as every command builds it, with the key from the first of the
// stores a normal run could have put it in that opens the password.
Result<ClientPtr> LoginClient(const Env& env, const store::Credential& login) {
  std::vector<std::unique_ptr<store::KeyringProvider>> stores;
  if (env.Has(store::kEncryptionKeyEnvVar)) {
    stores.push_back(std::make_unique<store::EnvironmentKeyring>(store::kEncryptionKeyEnvVar, env));
  } else {
    stores.push_back(std::make_unique<store::FileKeyring>(env));
    stores.push_back(std::make_unique<store::SystemKeyring>(env));
  }
  Error last("no encryption key");
  for (auto& store : stores) {
    ReadOnly ro(std::move(store));
    auto client = ClientForCredential(env, login, ro);
    if (client) return client;
    last = client.error();
  }
  return last;
}

Result<store::Credential> CurrentLogin(const Env& env, store::ConfigStore& store) {
  auto config = ReadConfigOnly(env, store);
  if (!config) return config.error();
  for (const auto& c : config->credentials)
    if (c.name == config->current_credential_name && !c.name.empty()) return c;
  return Error("no current login");
}

std::optional<std::vector<std::string>> ReadFresh(const Env& env, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto now = env.Now();
  const auto written = std::chrono::system_clock::from_time_t(st.st_mtime);
  if (written > now + std::chrono::seconds(1) || now - written >= kCacheTtl) return std::nullopt;
  auto text = ReadWhole(path);
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::string header;
  if (!std::getline(lines, header) || !ParseHeader(header)) return std::nullopt;  // not ours: fetch again
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

void Store(const std::string& dir, const std::string& path, const NameSource& source,
           const std::vector<std::string>& names) {
  if (!store::MakeDirs(dir).ok()) return;
  chmod(dir.c_str(), 0700);
  std::string text = Header(source.stale_on);
  for (const auto& n : names)
    if (n.find('\n') == std::string::npos) text += n + "\n";
  (void)store::WriteFileAtomic(path, text, 0600);
}

}  // namespace

namespace {

// $XDG_CACHE_HOME (absolute), else ~/.cache, with our folder in it.
Result<std::string> CacheHome(const Env& env) {
  std::string base = env.Value("XDG_CACHE_HOME");
  if (base.empty() || base[0] != '/') {
    SKELDA_ASSIGN_OR_RETURN(auto home, store::HomeDir(env));
    base = store::JoinPath(home, ".cache");
  }
  return store::JoinPath(base, "skelda-cli");
}

}  // namespace

Result<std::string> CompletionCacheDir(const Env& env, std::string_view username, std::string_view server) {
  SKELDA_ASSIGN_OR_RETURN(auto home, CacheHome(env));
  return store::JoinPath(home, "completion/" + Encode(std::string(username) + "@" + std::string(server)));
}

Result<std::string> TlsSessionCacheDir(const Env& env) {
  SKELDA_ASSIGN_OR_RETURN(auto home, CacheHome(env));
  return store::JoinPath(home, "tls");
}

std::string CompletionCacheFile(const std::string& dir, std::string_view key) {
  return store::JoinPath(dir, Encode(key));
}

bool MakesStale(const std::vector<std::string>& stale_on, const std::vector<std::string>& path_segments) {
  bool stale = false;
  for (const auto& p : stale_on) {
    const bool exempt = !p.empty() && p[0] == '!';
    if (!Matches(Pieces(exempt ? std::string_view(p).substr(1) : std::string_view(p), '/', false), path_segments))
      continue;
    if (exempt) return false;
    stale = true;
  }
  return stale;
}

void ForgetChangedNames(const std::string& dir, std::string_view method, std::string_view path) {
  (void)method;  // any accepted change may add, rename or remove a name
  const auto seg = Segments(path);
  if (seg.empty()) return;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* e = readdir(d)) {
    const std::string file = store::JoinPath(dir, e->d_name);
    struct stat st {};
    if (e->d_name[0] == '.' || lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::ifstream in(file, std::ios::binary);
    std::string header;
    std::getline(in, header);
    auto patterns = ParseHeader(header);
    if (!patterns || MakesStale(*patterns, seg)) stale.push_back(file);
  }
  closedir(d);
  for (const auto& file : stale) unlink(file.c_str());
}

Result<store::SkeldaConfig> ReadConfigOnly(const Env& env, store::ConfigStore& config) {
  SKELDA_ASSIGN_OR_RETURN(auto path, store::DetermineConfigPath(env, "", false));
  SKELDA_TRY(config.LoadReadOnly(path));
  return config.Current();
}

std::vector<std::string> ServerNames(const Env& env, store::ConfigStore& config, const NameSource& source,
                                     const Fetch& fetch) {
  auto login = CurrentLogin(env, config);
  if (!login) return {};
  auto dir = CompletionCacheDir(env, login->username, login->server_address);
  if (!dir) return {};
  const std::string path = CompletionCacheFile(*dir, source.key);
  if (auto cached = ReadFresh(env, path)) return *cached;

  const store::Credential credential = *login;
  LazyClient client([&env, credential] { return LoginClient(env, credential); });
  auto names = fetch(client);
  if (!names) return {};
  Store(*dir, path, source, *names);
  return *names;
}

}  // namespace skelda::cmd
