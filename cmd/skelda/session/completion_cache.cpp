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

// Whether `st` is something only this user can have put there or change: owned by the effective
// user and not writable by group or others.
bool OwnedAndPrivate(const struct stat& st) { return st.st_uid == geteuid() && (st.st_mode & 022) == 0; }

// A cache file opened without following a link, and only when it is a regular file of ours; its
// text and the time it was written.
struct CacheText {
  std::string text;
  std::chrono::system_clock::time_point written;
};
std::optional<CacheText> ReadOwnFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<CacheText> out;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && OwnedAndPrivate(st) && st.st_size <= kMaxCacheFileBytes) {
    CacheText c{std::string(static_cast<size_t>(st.st_size), '\0'), std::chrono::system_clock::from_time_t(st.st_mtime)};
    size_t got = 0;
    while (got < c.text.size()) {
      const ssize_t n = read(fd, c.text.data() + got, c.text.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    c.text.resize(got);
    out = std::move(c);
  }
  close(fd);
  return out;
}

// A folder of the cache that only this user can change: a real folder (not a link), owned by
// the effective user, not writable by group or others. Made (0700) when missing and `create`.
bool PrivateFolder(const std::string& dir, bool create) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    if (!create || errno != ENOENT || mkdir(dir.c_str(), 0700) != 0 || lstat(dir.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && OwnedAndPrivate(st);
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
  auto file = ReadOwnFile(path);
  if (!file) return std::nullopt;
  const auto now = env.Now();
  if (file->written > now + std::chrono::seconds(1) || now - file->written >= kCacheTtl) return std::nullopt;
  std::istringstream lines(file->text);
  std::string header;
  if (!std::getline(lines, header) || !ParseHeader(header)) return std::nullopt;  // not ours: fetch again
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

// Writes the names through a new file of our own in `dir` (never through a link) renamed over
// the old one.
void Store(const std::string& dir, const std::string& path, const NameSource& source,
           const std::vector<std::string>& names) {
  std::string text = Header(source.stale_on);
  for (const auto& n : names)
    if (n.find('\n') == std::string::npos) text += n + "\n";
  std::string temp = store::JoinPath(dir, ".names-XXXXXX");
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = done == text.size() && fchmod(fd, 0600) == 0;
  if (close(fd) != 0 || !ok || rename(temp.c_str(), path.c_str()) != 0) unlink(temp.c_str());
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

bool CacheFoldersArePrivate(const Env& env, const std::string& login_dir, bool create) {
  auto home = CacheHome(env);
  if (!home || !login_dir.starts_with(*home + "/")) return false;
  // The folder our folder is in may be shared (a 1777 /tmp): then only its sticky bit keeps
  // others from replacing our folder, so it must have one; and it belongs to us or to root.
  const std::string base = store::DirName(*home);
  struct stat st {};
  if (stat(base.c_str(), &st) != 0 && (!create || !store::MakeDirs(base).ok() || stat(base.c_str(), &st) != 0))
    return false;
  if (!S_ISDIR(st.st_mode) || (st.st_uid != geteuid() && st.st_uid != 0) ||
      ((st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0))
    return false;
  std::string dir = *home;
  if (!PrivateFolder(dir, create)) return false;
  for (const auto& part : Pieces(std::string_view(login_dir).substr(home->size()), '/', false)) {
    dir += "/" + part;
    if (!PrivateFolder(dir, create)) return false;
  }
  return true;
}

bool OfferableName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return false;
    if (std::string_view(" $`\\;&|<>()'\"!*?[]{}~#").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

std::vector<std::string> OfferableNames(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& n) { return !OfferableName(n); });
  return names;
}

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
  if (seg.empty() || !PrivateFolder(dir, false)) return;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* e = readdir(d)) {
    const std::string file = store::JoinPath(dir, e->d_name);
    struct stat st {};
    if (e->d_name[0] == '.' || lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    auto own = ReadOwnFile(file);
    auto patterns = own ? ParseHeader(std::string_view(own->text).substr(0, own->text.find('\n')))
                        : std::optional<std::vector<std::string>>();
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
  // A cache in folders someone else can change is neither read nor written: the names are
  // fetched each time.
  const bool cache = CacheFoldersArePrivate(env, *dir);
  const std::string path = CompletionCacheFile(*dir, source.key);
  if (cache)
    if (auto cached = ReadFresh(env, path)) return OfferableNames(std::move(*cached));

  const store::Credential credential = *login;
  LazyClient client([&env, credential] { return LoginClient(env, credential); });
  auto names = fetch(client);
  if (!names) return {};
  auto offered = OfferableNames(std::move(*names));
  if (cache) Store(*dir, path, source, offered);
  return offered;
}

}  // namespace skelda::cmd
