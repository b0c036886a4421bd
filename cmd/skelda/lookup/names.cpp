// The name completers of the command groups: names from the server through the completion
// cache, and the stored contexts.
#include "cmd/skelda/lookup/names.hpp"

#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/session/completion_cache.hpp"
#include "core/fanout.hpp"
#include "sdk/v2.0/artifact.hpp"
#include "sdk/v2.0/label.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/registry.hpp"
#include "sdk/v2.0/scanner.hpp"
#include "sdk/v2.0/user.hpp"
#include "sdk/v2.0/webhook.hpp"

namespace skelda::cmd::lookup {

namespace {

// What makes each kind of names stale. Project names: any change of a project or below it, but
// not of its repositories. A project's repository names: any change of that project or below it.
NameSource ProjectNames() { return {"projects", {"projects/**", "!projects/*/repositories/**"}}; }
NameSource RepositoryNames(const std::string& project) {
  return {"repositories/" + project, {"projects/" + project + "/**"}};
}
// The tags of a repository's artifacts, and a project's webhooks: any change of that project or below it.
NameSource TagNames(const std::string& project, const std::string& repo) {
  return {"tags/" + project + "/" + repo, {"projects/" + project + "/**"}};
}
NameSource WebhookNames(const std::string& project) { return {"webhooks/" + project, {"projects/" + project + "/**"}}; }
// Users, registries, scanners, labels: any change of the collection or below it.
NameSource Named(const std::string& collection) { return {collection, {collection + "/**"}}; }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The factory the completed command's tree carries; null in a tree built without one.
const Factory* FactoryOf(const cli::Command& cmd) { return static_cast<const Factory*>(cmd.Attached()); }

// Names from main's factory, for the first argument only (FirstOnly) or for every one (Every).
using NamesFn = std::function<std::vector<std::string>(const Factory& f, std::string_view prefix)>;
cli::ArgCompleteFn FirstOnly(NamesFn fn) {
  return [fn = std::move(fn)](const cli::Command& cmd, const std::vector<std::string>& args, std::string_view prefix) {
    const Factory* f = FactoryOf(cmd);
    return args.empty() && f ? fn(*f, prefix) : std::vector<std::string>{};
  };
}
cli::ArgCompleteFn Every(NamesFn fn) {
  return [fn = std::move(fn)](const cli::Command& cmd, const std::vector<std::string>&, std::string_view prefix) {
    const Factory* f = FactoryOf(cmd);
    return f ? fn(*f, prefix) : std::vector<std::string>{};
  };
}

// A Tab waits this long for each request to the server, then offers nothing.
constexpr std::chrono::milliseconds kLookupDeadline{1000};

sdk::client::CallOptions Lookup() {
  sdk::client::CallOptions call;
  call.timeout = kLookupDeadline;
  return call;
}

std::vector<std::string> FetchProjectNames(const Factory& f) {
  return ServerNames(f.env, f.config, ProjectNames(), [](const LazyClient& client) -> Result<std::vector<std::string>> {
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

std::vector<std::string> FetchRegistryNames(const Factory& f) {
  return ServerNames(f.env, f.config, Named("registries"), [](const LazyClient& client) -> Result<std::vector<std::string>> {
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
  return FirstOnly([](const Factory& f, std::string_view) { return FetchProjectNames(f); });
}

cli::ArgCompleteFn EveryProject() {
  return Every([](const Factory& f, std::string_view) { return FetchProjectNames(f); });
}

// "<project>/<repository>:<tag>" for every tag of the repository's artifacts.
std::vector<std::string> FetchTagRefs(const Factory& f, const std::string& project, const std::string& repo) {
  return ServerNames(f.env, f.config, TagNames(project, repo),
                     [&](const LazyClient& client) -> Result<std::vector<std::string>> {
                       const auto& api = client.Get();
                       if (!api) return api.error();
                       auto all = sdk::client::ListAllArtifacts(**api, project, repo, Lookup());
                       if (!all) return all.error();
                       std::vector<std::string> refs;
                       for (const auto& a : *all)
                         for (const auto& t : a.Tags) refs.push_back(project + "/" + repo + ":" + t.Name);
                       return refs;
                     });
}

cli::ArgCompleteFn ProjectRepos() {
  return FirstOnly([](const Factory& f, std::string_view prefix) {
    const size_t slash = prefix.find('/');
    if (const size_t colon = prefix.rfind(':'); slash != std::string_view::npos && colon != std::string_view::npos &&
                                                colon > slash + 1) {
      return FetchTagRefs(f, std::string(prefix.substr(0, slash)),
                          std::string(prefix.substr(slash + 1, colon - slash - 1)));
    }
    if (slash == std::string_view::npos) {
      std::vector<std::string> out;
      for (auto& p : FetchProjectNames(f))
        if (StartsWith(p, prefix)) out.push_back(p + "/");
      return out;
    }
    const std::string project(prefix.substr(0, slash));
    if (project.empty()) return std::vector<std::string>{};
    return ServerNames(f.env, f.config, RepositoryNames(project),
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
  return FirstOnly([](const Factory& f, std::string_view) { return FetchRegistryNames(f); });
}

cli::ArgCompleteFn EveryRegistry() {
  return Every([](const Factory& f, std::string_view) { return FetchRegistryNames(f); });
}

cli::ArgCompleteFn EveryUser() {
  return Every([](const Factory& f, std::string_view) {
    return ServerNames(f.env, f.config, Named("users"), [](const LazyClient& client) -> Result<std::vector<std::string>> {
      const auto& api = client.Get();
      if (!api) return api.error();
      auto all = sdk::client::ListAllUsers(**api);
      if (!all) return all.error();
      std::vector<std::string> names;
      for (const auto& u : *all) names.push_back(u.Username);
      return names;
    });
  });
}

cli::ArgCompleteFn Scanners() {
  return FirstOnly([](const Factory& f, std::string_view) {
    return ServerNames(f.env, f.config, Named("scanners"), [](const LazyClient& client) -> Result<std::vector<std::string>> {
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

cli::ArgCompleteFn Labels() {
  return FirstOnly([](const Factory& f, std::string_view) {
    return ServerNames(f.env, f.config, Named("labels"), [](const LazyClient& client) -> Result<std::vector<std::string>> {
      const auto& api = client.Get();
      if (!api) return api.error();
      auto all = sdk::client::ListAllLabels(**api, {.Scope = "g"}, Lookup());
      if (!all) return all.error();
      std::vector<std::string> names;
      for (const auto& l : *all) names.push_back(l.Name);
      return names;
    });
  });
}

cli::ArgCompleteFn ProjectWebhooks() {
  return [](const cli::Command& cmd, const std::vector<std::string>& args, std::string_view) {
    const Factory* f = FactoryOf(cmd);
    const cli::Flag* project = cmd.FindFlag("project");
    if (!args.empty() || !f || !project || !project->changed) return std::vector<std::string>{};
    const std::string name = *static_cast<const std::string*>(project->target);
    if (name.empty()) return std::vector<std::string>{};
    return ServerNames(f->env, f->config, WebhookNames(name),
                       [&name](const LazyClient& client) -> Result<std::vector<std::string>> {
                         const auto& api = client.Get();
                         if (!api) return api.error();
                         auto all = sdk::client::ListAllWebhookPolicies(**api, name, Lookup());
                         if (!all) return all.error();
                         std::vector<std::string> names;
                         for (const auto& w : *all) names.push_back(w.Name);
                         return names;
                       });
  };
}

cli::ArgCompleteFn Contexts(std::vector<std::string> extra) {
  return FirstOnly([extra = std::move(extra)](const Factory& f, std::string_view) {
    std::vector<std::string> out = extra;
    if (auto config = ReadConfigOnly(f.env, f.config))
      for (const auto& c : config->credentials) out.push_back(c.name);
    return out;
  });
}

}  // namespace skelda::cmd::lookup
