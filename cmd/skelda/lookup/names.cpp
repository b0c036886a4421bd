// The name completers of the command groups: names from the server through the completion
// cache, and the stored contexts.
#include "cmd/skelda/lookup/names.hpp"

#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/session/completion_cache.hpp"
#include "core/fanout.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/registry.hpp"
#include "sdk/v2.0/scanner.hpp"
#include "sdk/v2.0/user.hpp"

namespace skelda::cmd::lookup {

namespace {

// What makes each kind of names stale. Project names: any change of a project or below it, but
// not of its repositories. A project's repository names: any change of that project or below it.
NameSource ProjectNames() { return {"projects", {"projects/**", "!projects/*/repositories/**"}}; }
NameSource RepositoryNames(const std::string& project) {
  return {"repositories/" + project, {"projects/" + project + "/**"}};
}
// Users, registries, scanners: any change of the collection or below it.
NameSource Named(const std::string& collection) { return {collection, {collection + "/**"}}; }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

cli::ArgCompleteFn FirstOnly(cli::ArgCompleteFn fn) {
  return [fn = std::move(fn)](const std::vector<std::string>& args, std::string_view prefix) {
    return args.empty() ? fn(args, prefix) : std::vector<std::string>{};
  };
}

// A Tab waits this long for each request to the server, then offers nothing.
constexpr std::chrono::milliseconds kLookupDeadline{1000};

sdk::client::CallOptions Lookup() {
  sdk::client::CallOptions call;
  call.timeout = kLookupDeadline;
  return call;
}

// The names `list` fetches with the login's client, `name_of` giving each one's name.
template <typename List, typename NameOf>
Result<std::vector<std::string>> NamesFrom(const LazyClient& client, List list, NameOf name_of) {
  const auto& api = client.Get();
  if (!api) return api.error();
  auto all = list(**api);
  if (!all) return all.error();
  std::vector<std::string> names;
  for (const auto& item : *all) names.push_back(name_of(item));
  return names;
}

std::vector<std::string> FetchProjectNames() {
  return ServerNames(ProjectNames(), [](const LazyClient& client) {
    return NamesFrom(
        client,
        // Every page after the first at once: two round trips for a few thousand names.
        [](const ApiClient& api) {
          return sdk::client::ListAllProjectPages(api, {}, Lookup(), static_cast<int>(core::kFanOutLimit));
        },
        [](const auto& p) { return p.Name; });
  });
}

std::vector<std::string> FetchRegistryNames() {
  return ServerNames(Named("registries"), [](const LazyClient& client) -> Result<std::vector<std::string>> {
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

cli::ArgCompleteFn Projects() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view) { return FetchProjectNames(); });
}

cli::ArgCompleteFn EveryProject() {
  return [](const std::vector<std::string>&, std::string_view) { return FetchProjectNames(); };
}

cli::ArgCompleteFn ProjectRepos() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view prefix) {
    const size_t slash = prefix.find('/');
    if (slash == std::string_view::npos) {
      std::vector<std::string> out;
      for (auto& p : FetchProjectNames())
        if (StartsWith(p, prefix)) out.push_back(p + "/");
      return out;
    }
    const std::string project(prefix.substr(0, slash));
    if (project.empty()) return std::vector<std::string>{};
    return ServerNames(RepositoryNames(project),
                       [&project](const LazyClient& client) -> Result<std::vector<std::string>> {
                         auto all = lookup::FetchAllRepositories(client, project, false);
                         if (!all) return all.error();
                         std::vector<std::string> names;
                         for (const auto& r : *all) names.push_back(r.Name);
                         return names;
                       });
  });
}

cli::ArgCompleteFn Registries() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view) { return FetchRegistryNames(); });
}

cli::ArgCompleteFn EveryRegistry() {
  return [](const std::vector<std::string>&, std::string_view) { return FetchRegistryNames(); };
}

cli::ArgCompleteFn EveryUser() {
  return [](const std::vector<std::string>&, std::string_view) {
    return ServerNames(Named("users"), [](const LazyClient& client) {
      return NamesFrom(
          client, [](const ApiClient& api) { return sdk::client::ListAllUsers(api); },
          [](const auto& u) { return u.Username; });
    });
  };
}

cli::ArgCompleteFn Scanners() {
  return FirstOnly([](const std::vector<std::string>&, std::string_view) {
    return ServerNames(Named("scanners"), [](const LazyClient& client) {
      return NamesFrom(
          client, [](const ApiClient& api) { return sdk::client::ListAllScanners(api); },
          [](const auto& s) { return s.Name; });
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

}  // namespace skelda::cmd::lookup
