// Project wrappers.
#include "api/project.hpp"

#include <charconv>
#include <future>

#include "api/immutable.hpp"
#include "api/repository.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/client/project.hpp"
#include "sdk/v2.0/client/search.hpp"
#include "utils/client.hpp"
#include "utils/errors.hpp"
#include "utils/format.hpp"
#include "utils/parse.hpp"
#include "utils/validate.hpp"

namespace skelda::api {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {

// One TiB is 2 to the power of 40 bytes, so shifting left by this turns TiB into bytes.
constexpr int kTiBShift = 40;

std::optional<int64_t> IfSet(int64_t v) { return v ? std::optional<int64_t>(v) : std::nullopt; }

// Copies page and page size as they are, zeros included, unlike LogsProject, which drops them.
// Public is left untouched, so each caller decides about that filter: ListProject takes it from
// the flags, ListEveryProject from its own argument, and ListAllProjects does not set it.
client::ListProjectsParams ProjectsParams(const ListFlags& flags) {
  client::ListProjectsParams params;
  params.Page = flags.Page;
  params.PageSize = flags.PageSize;
  params.Name = flags.Name;
  params.Q = flags.Q;
  params.Sort = flags.Sort;
  return params;
}

Result<ListProjectsOK> ListProjects(const client::ListProjectsParams& params) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListProjects(*api, params, ctx);
}

// Logs the cascade's failure at error level and hands it back.
Error Logged(const char* what, Error error) {
  log::Error("{}: {}", what, error.Text());
  return error;
}

// Empties the project: its immutable tag rules (addressed by the project's name), then its
// repositories (addressed as the deletion was asked for).
Status EmptyProject(const std::string& name_or_id, bool use_id) {
  // The argument may be an ID, but the rule calls below need the name, so the project is fetched
  // first.
  auto project = GetProject(name_or_id, use_id);
  if (!project) return Logged("failed to get project name", project.error());
  const std::string name = project->Payload.Name;

  // The rules go before the repositories. Each failure ends the cascade at once, and what was
  // deleted up to then stays deleted.
  auto rules = ListAllImmutables(name);
  if (!rules) return Logged("failed to list immutables for project", rules.error());
  for (const auto& rule : *rules)
    if (auto deleted = DeleteImmutable(name, rule.ID); !deleted)
      return Logged("failed to delete tag immutable rule", deleted.error());

  auto repos = ListAllRepositories(name_or_id, use_id);
  if (!repos) return Logged("failed to list repositories", repos.error());
  for (const auto& repo : *repos) {
    // The listed name carries the project in front, while RepoDelete takes the project and the
    // repository apart, so only the second part is passed on.
    auto parts = utils::ParseProjectRepo(repo.Name);
    if (!parts) return Logged("failed to parse project/repo", parts.error());
    if (auto deleted = RepoDelete(name_or_id, parts->repo, use_id); !deleted)
      return Logged("failed to delete repository", deleted.error());
  }
  return Ok();
}

}  // namespace

// Tries the text as a whole number of TiB first and as a size with a unit second. "2" gives 2 <<
// 40 = 2199023255552 bytes, "-1" stays -1 for no limit, and "10GiB" is left to
// StorageStringToBytes.
Result<int64_t> StorageLimitBytes(std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  const Status as_tib = utils::ValidateStorageLimit(text);
  if (as_tib.ok()) {
    int64_t n = 0;
    // from_chars does not accept a leading "+", so it is cut off; otherwise n would stay 0.
    std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // A negative number is the mark for no limit and must not be shifted.
    return n < 0 ? int64_t{-1} : n << kTiBShift;
  }
  // The exact wording of the validator's error decides the path: only this message leads on to the
  // reading as a size, any other is final. Rewording it in ValidateStorageLimit without changing
  // it here would make sizes such as 10GiB fail.
  if (as_tib.error().Text() != "the storage limit only takes integer values")
    return Error("invalid storage limit " + quoted + ": " + as_tib.error().Text());
  auto bytes = utils::StorageStringToBytes(text);
  if (bytes) return *bytes;
  return Error("invalid storage limit " + quoted +
               ": use -1 for no limit, a whole number of TiB from 0 to 1024, or a size such as 10GiB (" +
               bytes.error().Text() + ")");
}

Result<int64_t> ParseRegistryID(std::string_view text) {
  if (text.empty()) return Error("registry ID cannot be empty");
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // from_chars stops at the first character that does not fit, so the end must be checked too:
  // "12abc" parses as 12 but is refused. A number too large for 64 bits sets `ec`. A minus sign is
  // accepted, a plus sign or a leading blank is not.
  if (ec != std::errc() || end != text.data() + text.size())
    return Error("invalid registry ID \"" + std::string(text) + "\": it must be a whole number");
  return id;
}

// The storage limit and the registry ID are checked before the request goes out, so a bad value
// creates nothing.
Status CreateProject(const std::string& name, bool is_public, const std::string& registry_id,
                     const std::string& storage_limit, bool proxy_cache) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  models::ProjectReq req;
  req.ProjectName = name;
  req.Public = is_public;
  // The visibility is set twice, as a boolean on the request and as text in its metadata; both
  // must agree.
  req.Metadata.emplace().Public = is_public ? "true" : "false";
  auto limit = StorageLimitBytes(storage_limit);
  if (!limit) return limit.error();
  req.StorageLimit = *limit;
  // The registry ID is read only for a proxy cache; without one, even a malformed ID goes
  // unnoticed.
  if (proxy_cache) {
    auto id = ParseRegistryID(registry_id);
    if (!id) return id.error();
    req.RegistryID = *id;
  }
  auto created = client::CreateProject(*api, req, ctx);
  if (!created) return created.error();
  log::Info("Project created successfully");
  return Ok();
}

Result<GetProjectOK> GetProject(const std::string& name_or_id, bool use_id) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The client call asks the opposite question, whether the argument is a name, hence the
  // negation. DeleteProject does the same.
  return client::GetProject(*api, name_or_id, !use_id, ctx);
}

// Tells a missing project from a failed check: a 404 gives false, while any other error is passed
// on, so callers must look at the error before the value.
Result<bool> CheckProject(const std::string& name) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto head = client::HeadProject(*api, name, ctx);
  if (head) return true;
  if (head.error().Status() == 404) return false;
  return head.error();
}

Result<ListProjectsOK> ListProject(const ListFlags& flags) {
  auto params = ProjectsParams(flags);
  params.Public = flags.Public;
  return ListProjects(params);
}

Result<ListProjectsOK> ListAllProjects(const ListFlags& flags) { return ListProjects(ProjectsParams(flags)); }

namespace internal {
// Counts the top-level elements without building a tree, so ListEveryProject can tell quickly
// whether another page follows. In [{"a":1,"b":[2,3]},4] only the last comma lies at depth 0,
// which gives 2. It does not validate the elements; decoding does that later. No value means the
// text could not be counted as one complete array.
std::optional<size_t> CountArrayElements(std::string_view json) {
  size_t i = 0;
  auto skip_space = [&] {
    while (i < json.size() && (json[i] == ' ' || json[i] == '\n' || json[i] == '\r' || json[i] == '\t')) ++i;
  };
  skip_space();
  if (i >= json.size() || json[i] != '[') return std::nullopt;
  ++i;
  skip_space();
  // The empty array needs its own exit, because the count below starts at 1 and grows by one per
  // separating comma.
  if (i < json.size() && json[i] == ']') {
    ++i;
    skip_space();
    return i == json.size() ? std::optional<size_t>(0) : std::nullopt;
  }
  size_t count = 1;
  int depth = 0;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      // Skips the whole string, so brackets and commas inside it do not count. A backslash takes
      // the next character along, which keeps an escaped quote from ending the string early.
      for (++i; i < json.size() && json[i] != '"'; ++i)
        if (json[i] == '\\') ++i;
      if (i >= json.size()) return std::nullopt;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == '}' || (c == ']' && depth > 0)) {
      // Objects and lists share one depth counter. A "}" with nothing open inside the array would
      // take it below zero, so the text is not countable.
      if (--depth < 0) return std::nullopt;
    } else if (c == ']') {
      // This bracket closes the outer array; only white space may follow it.
      ++i;
      skip_space();
      return i == json.size() ? std::optional<size_t>(count) : std::nullopt;
    } else if (c == ',' && depth == 0) {
      ++count;
    }
  }
  // The text ended before the outer array was closed.
  return std::nullopt;
}
}  // namespace internal

// Requests run one after another, since each page's count decides whether the next is needed,
// while full pages are decoded on other threads in the meantime. The page and page size in the
// flags are overridden, the name, query and sort filters are kept.
Result<std::vector<models::Project>> ListEveryProject(const ListFlags& flags, std::optional<bool> is_public) {
  constexpr int64_t kPageSize = 100;
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  client::ListProjectsParams params = ProjectsParams(flags);
  params.Public = is_public;
  params.PageSize = kPageSize;

  // Captures nothing and takes the answer by value, so a decoding thread shares no data with the
  // loop that goes on fetching.
  auto decode = [](client::Answer answer) -> Result<ListProjectsOK> {
    ListProjectsOK page;
    SKELDA_TRY(client::ReadResult(client::kListProjects, answer, page));
    return page;
  };
  // One future per page in page order, so the joined list keeps the server's order whichever
  // decoding finishes first.
  std::vector<std::future<Result<ListProjectsOK>>> pending;
  for (params.Page = 1;; ++params.Page) {
    auto answer = api->Submit(client::kListProjects, client::ListProjectsRequest(params), ctx);
    // Leaving here destroys `pending`, and the futures of running std::async tasks wait in their
    // destructors, so the return is held up until those decodings end.
    if (!answer) return std::move(answer).error();
    std::optional<size_t> count;
    // The count has to be taken before the answer is moved into its decoding task below.
    if (answer->media_type == "application/json") count = internal::CountArrayElements(answer->http.body);
    if (answer->http.body.empty()) count = 0;
    if (!count) {
      // Not a plain JSON array: decoding it here says what is wrong (or how many there are).
      auto page = decode(std::move(*answer));
      if (!page) return page.error();
      count = page->Payload.size();
      // This page is already decoded. The deferred future only hands it over on get(), without a
      // thread, so the loop below can treat all pages alike; `mutable` lets the lambda move the
      // page out.
      pending.push_back(std::async(std::launch::deferred, [p = std::move(*page)]() mutable -> Result<ListProjectsOK> {
        return std::move(p);
      }));
    } else {
      pending.push_back(std::async(std::launch::async, decode, std::move(*answer)));
    }
    // A short page is the last one. With exactly 100 projects a second request is made and finds
    // none.
    if (static_cast<int64_t>(*count) < kPageSize) break;
  }

  std::vector<models::Project> all;
  std::optional<Error> failure;
  for (auto& f : pending) {
    // Every future is collected even after a failure; the error kept is that of the earliest
    // failing page, and no partial list is returned.
    auto page = f.get();
    if (failure) continue;
    if (!page) {
      failure = std::move(page).error();
      continue;
    }
    // The first page's list is taken over whole; later pages are moved in element by element.
    if (all.empty()) all = std::move(page->Payload);
    else all.insert(all.end(), std::make_move_iterator(page->Payload.begin()), std::make_move_iterator(page->Payload.end()));
  }
  if (failure) return *failure;
  return all;
}

Result<SearchOK> SearchProject(const std::string& query) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::Search(*api, query, ctx);
}

Result<GetLogsOK> LogsProject(const std::string& project_name, const ListFlags& flags) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::GetLogs(
      *api, project_name,
      {.Page = IfSet(flags.Page), .PageSize = IfSet(flags.PageSize), .Q = flags.Q, .Sort = flags.Sort}, ctx);
}

// With `force` the project is emptied first, and an error there comes back before the project
// itself is touched. Without it, the deletion is sent as it is and the server's answer decides.
Status DeleteProject(const std::string& name_or_id, bool force, bool use_id) {
  auto cc = utils::ContextWithClient();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  if (force) SKELDA_TRY(EmptyProject(name_or_id, use_id));
  auto deleted = client::DeleteProject(*api, name_or_id, !use_id, ctx);
  if (!deleted) return deleted.error();
  log::Info("Project {} deleted successfully", name_or_id);
  return Ok();
}

}  // namespace skelda::api
