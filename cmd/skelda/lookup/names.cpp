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

// The factory the completed command's tree carries; null in a tree built without one.
const Factory* FactoryOf(const cli::Command& cmd) { return static_cast<const Factory*>(cmd.Attached()); }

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
Result<cmd::ClientPtr> LoginClient(const Env& env, const store::Credential& login) {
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
    auto client = cmd::ClientForCredential(env, login, ro);
    if (client) return client;
    last = client.error();
  }
  return last;
}

Result<store::Credential> CurrentLogin(const Factory& f) {
  auto config = ReadConfigOnly(f);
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

// Names for the first argument only, from main's factory.
using NamesFn = std::function<std::vector<std::string>(const Factory& f, std::string_view prefix)>;
cli::ArgCompleteFn FirstOnly(NamesFn fn) {
  return [fn = std::move(fn)](const cli::Command& cmd, const std::vector<std::string>& args, std::string_view prefix) {
    const Factory* f = FactoryOf(cmd);
    return args.empty() && f ? fn(*f, prefix) : std::vector<std::string>{};
  };
}

// Names for every argument.
cli::ArgCompleteFn Every(NamesFn fn) {
  return [fn = std::move(fn)](const cli::Command& cmd, const std::vector<std::string>&, std::string_view prefix) {
    const Factory* f = FactoryOf(cmd);
    return f ? fn(*f, prefix) : std::vector<std::string>{};
  };
}

// A Tab waits this long for each request to the server, then offers nothing.
constexpr std::chrono::milliseconds kLookupDeadline{1000};

sdk::client::Context Lookup() {
  sdk::client::Context call;
  call.timeout = kLookupDeadline;
  return call;
}

std::vector<std::string> ProjectNames(const Factory& f) {
  return ServerNames(f, "projects", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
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

std::vector<std::string> RegistryNames(const Factory& f) {
  return ServerNames(f, "registries", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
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

Result<store::SkeldaConfig> ReadConfigOnly(const Factory& f) {
  auto path = store::DetermineConfigPath(f.env, "", false);
  if (!path) return path.error();
  SKELDA_TRY(f.config.LoadReadOnly(*path));
  return f.config.Current();
}

std::vector<std::string> ServerNames(const Factory& f, const std::string& key, const Fetch& fetch) {
  auto login = CurrentLogin(f);
  if (!login) return {};
  auto dir = cmd::CompletionCacheDir(f.env, login->username, login->server_address);
  if (!dir) return {};
  const std::string path = cmd::CompletionCacheFile(*dir, key);
  if (auto cached = ReadFresh(f.env, path)) return *cached;

  const store::Credential credential = *login;
  cmd::LazyClient client([&env = f.env, credential] { return LoginClient(env, credential); });
  auto names = fetch(client);
  if (!names) return {};
  Store(*dir, path, *names);
  return *names;
}

cli::ArgCompleteFn Projects() {
  return FirstOnly([](const Factory& f, std::string_view) { return ProjectNames(f); });
}

cli::ArgCompleteFn EveryProject() {
  return Every([](const Factory& f, std::string_view) { return ProjectNames(f); });
}

cli::ArgCompleteFn ProjectRepos() {
  return FirstOnly([](const Factory& f, std::string_view prefix) {
    const size_t slash = prefix.find('/');
    if (slash == std::string_view::npos) {
      std::vector<std::string> out;
      for (auto& p : ProjectNames(f))
        if (StartsWith(p, prefix)) out.push_back(p + "/");
      return out;
    }
    const std::string project(prefix.substr(0, slash));
    if (project.empty()) return std::vector<std::string>{};
    return ServerNames(f, "repositories/" + project,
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
  return FirstOnly([](const Factory& f, std::string_view) { return RegistryNames(f); });
}

cli::ArgCompleteFn EveryRegistry() {
  return Every([](const Factory& f, std::string_view) { return RegistryNames(f); });
}

cli::ArgCompleteFn EveryUser() {
  return Every([](const Factory& f, std::string_view) {
    return ServerNames(f, "users", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
      SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
      auto all = sdk::client::ListAllUsers(*api);
      if (!all) return all.error();
      std::vector<std::string> names;
      for (const auto& u : *all) names.push_back(u.Username);
      return names;
    });
  });
}

cli::ArgCompleteFn Scanners() {
  return FirstOnly([](const Factory& f, std::string_view) {
    return ServerNames(f, "scanners", [](const cmd::LazyClient& client) -> Result<std::vector<std::string>> {
      SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
      auto all = sdk::client::ListAllScanners(*api);
      if (!all) return all.error();
      std::vector<std::string> names;
      for (const auto& s : *all) names.push_back(s.Name);
      return names;
    });
  });
}

cli::ArgCompleteFn Contexts(std::vector<std::string> extra) {
  return FirstOnly([extra = std::move(extra)](const Factory& f, std::string_view) {
    std::vector<std::string> out = extra;
    if (auto config = ReadConfigOnly(f))
      for (const auto& c : config->credentials) out.push_back(c.name);
    return out;
  });
}

}  // namespace skelda::cmd::complete
