// Server-name completion: the read-only login, the cache files and the completers.
#include "cmd/skelda/lookup/names.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "sdk/v2.0/registry.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/scanner.hpp"
#include "sdk/v2.0/user.hpp"
#include "core/fanout.hpp"
#include "core/text.hpp"
#include "store/atomic_file.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/session/completion_cache.hpp"
#include "store/keyring.hpp"
#include "store/paths.hpp"

namespace skelda::cmd::complete {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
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
Result<cmd::ClientPtr> LoginClient(const store::Credential& login) {
  std::vector<std::unique_ptr<store::KeyringProvider>> stores;
  if (!Env(store::kEncryptionKeyEnvVar).empty()) {
    stores.push_back(std::make_unique<store::EnvironmentKeyring>(store::kEncryptionKeyEnvVar));
  } else {
    stores.push_back(std::make_unique<store::FileKeyring>());
    stores.push_back(std::make_unique<store::SystemKeyring>());
  }
  Error last("no encryption key");
  for (auto& store : stores) {
    ReadOnly ro(std::move(store));
    auto client = cmd::ClientForCredential(login, ro);
    if (client) return client;
    last = client.error();
  }
  return last;
}

Result<store::Credential> CurrentLogin() {
  auto config = ReadConfigOnly();
  if (!config) return config.error();
  for (const auto& c : config->credentials)
    if (c.name == config->current_credential_name && !c.name.empty()) return c;
  return Error("no current login");
}

std::optional<std::vector<std::string>> ReadFresh(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto now = std::chrono::system_clock::now();
  const auto written = std::chrono::system_clock::from_time_t(st.st_mtime);
  if (written > now + std::chrono::seconds(1) || now - written >= kCacheTtl) return std::nullopt;
  auto text = ReadWhole(path);
  if (!text) return std::nullopt;
  std::vector<std::string> names;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

void Store(const std::string& dir, const std::string& path, const std::vector<std::string>& names) {
  if (!store::MakeDirs(dir).ok()) return;
  chmod(dir.c_str(), 0700);
  std::string text;
  for (const auto& n : names)
    if (n.find('\n') == std::string::npos) text += n + "\n";
  (void)store::WriteFileAtomic(path, text, 0600);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

cli::ArgCompleteFn FirstOnly(cli::ArgCompleteFn fn) {
  return [fn = std::move(fn)](const std::vector<std::string>& args, std::string_view prefix) {
    return args.empty() ? fn(args, prefix) : std::vector<std::string>{};
  };
}

// A Tab waits this long for each request to the server, then offers nothing.
constexpr std::chrono::milliseconds kLookupDeadline{1000};

sdk::client::Context Lookup() {
  sdk::client::Context call;
  call.timeout = kLookupDeadline;
  return call;
}

std::vector<std::string> ProjectNames() {
  return ServerNames("projects", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
    const auto& api = client.Get();
    if (!api) return api.error();
    // Every page after the first at once: two round trips for a few thousand names.
    auto all = sdk::client::ListAllProjectPages(**api, {}, Lookup(), static_cast<int>(core::kFanOutLimit));
    if (!all) return all.error();
    std::vector<std::string> names;
    for (const auto& p : *all) names.push_back(p.Name);
    return names;
  });
}

std::vector<std::string> RegistryNames() {
  return ServerNames("registries", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
    const auto& api = client.Get();
    if (!api) return api.error();
    auto all = sdk::client::ListRegistries(**api, {.Page = 1, .PageSize = 100}, Lookup());
    if (!all) return all.error();
    std::vector<std::string> names;
    for (const auto& r : all->Payload) names.push_back(r.Name);
    return names;
  });
}

}  // namespace

Result<store::SkeldaConfig> ReadConfigOnly() {
  auto path = store::DetermineConfigPath("", false);
  if (!path) return path.error();
  store::ConfigStore& config = store::ProcessConfig();
  SKELDA_TRY(config.LoadReadOnly(*path));
  return config.Current();
}

std::vector<std::string> ServerNames(const std::string& key, const Fetch& fetch) {
  auto login = CurrentLogin();
  if (!login) return {};
  auto dir = cmd::CompletionCacheDir(login->username, login->server_address);
  if (!dir) return {};
  const std::string path = cmd::CompletionCacheFile(*dir, key);
  if (auto cached = ReadFresh(path)) return *cached;

  const store::Credential credential = *login;
  cmd::LazyClient client([credential] { return LoginClient(credential); });
  auto names = fetch(client);
  if (!names) return {};
  Store(*dir, path, *names);
  return *names;
}

cli::ArgCompleteFn Projects() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view) { return ProjectNames(); });
}

cli::ArgCompleteFn EveryProject() {
  return [](const std::vector<std::string>&, std::string_view) { return ProjectNames(); };
}

cli::ArgCompleteFn ProjectRepos() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view prefix) {
    const size_t slash = prefix.find('/');
    if (slash == std::string_view::npos) {
      std::vector<std::string> out;
      for (auto& p : ProjectNames())
        if (StartsWith(p, prefix)) out.push_back(p + "/");
      return out;
    }
    const std::string project(prefix.substr(0, slash));
    if (project.empty()) return std::vector<std::string>{};
    return ServerNames("repositories/" + project,
                       [&project](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
                         auto all = lookup::FetchAllRepositories(client, project, false);
                         if (!all) return all.error();
                         std::vector<std::string> names;
                         for (const auto& r : *all) names.push_back(r.Name);
                         return names;
                       });
  });
}

cli::ArgCompleteFn Registries() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view) { return RegistryNames(); });
}

cli::ArgCompleteFn EveryRegistry() {
  return [](const std::vector<std::string>&, std::string_view) { return RegistryNames(); };
}

cli::ArgCompleteFn EveryUser() {
  return [](const std::vector<std::string>&, std::string_view) {
    return ServerNames("users", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
      const auto& api = client.Get();
      if (!api) return api.error();
      auto all = sdk::client::ListAllUsers(**api);
      if (!all) return all.error();
      std::vector<std::string> names;
      for (const auto& u : *all) names.push_back(u.Username);
      return names;
    });
  };
}

cli::ArgCompleteFn Scanners() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view) {
    return ServerNames("scanners", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
      const auto& api = client.Get();
      if (!api) return api.error();
      auto all = sdk::client::ListAllScanners(**api);
      if (!all) return all.error();
      std::vector<std::string> names;
      for (const auto& s : *all) names.push_back(s.Name);
      return names;
    });
  });
}

cli::ArgCompleteFn Contexts(std::vector<std::string> extra) {
  return FirstOnly([extra = std::move(extra)](const std::vector<std::string>&, std::string_view) {
    std::vector<std::string> out = extra;
    if (auto config = ReadConfigOnly())
      for (const auto& c : config->credentials) out.push_back(c.name);
    return out;
  });
}

}  // namespace skelda::cmd::complete
