// Request context, router and answer helpers (JSON, errors, paged lists) of the development server.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devserver/store.hpp"

namespace skelda::devserver {

using Json = nlohmann::ordered_json;

// Who may call a route: anyone, any authenticated user, or system administrators only.
enum class Access { kAnonymous, kUser, kAdmin };

// Splits a raw request target into its path and its query text (without '?').
std::pair<std::string, std::string> SplitTarget(std::string_view target);
// The path segments of a raw path, each decoded once; an empty last segment (trailing '/') is dropped.
std::vector<std::string> SplitPath(std::string_view raw_path);
std::optional<int64_t> ParseInt(std::string_view text);
// The error code text of the error payload for a status ("NOT_FOUND" for 404, ...).
std::string ErrorCode(int status);
// {"errors":[{"code":...,"message":...}]}
Json ErrorPayload(int status, const std::string& message);
std::string Dump(const Json& j);

struct Ctx {
  const httplib::Request& req;
  httplib::Response& res;
  Store& store;
  std::string server_url;  // scheme, host and port this server answers on
  std::string raw_path;    // as received, including the base path
  std::string raw_query;
  const User* user = nullptr;  // the authenticated caller, valid while the store lock is held
  std::map<std::string, std::string> params;  // path placeholders, decoded once

  const std::string& Param(const std::string& name) const { return params.at(name); }
  std::optional<std::string> Query(const std::string& name) const;
  std::string Header(const std::string& name) const { return req.get_header_value(name); }
  bool IsAdmin() const { return user && user->sysadmin; }
  const std::string& Username() const;

  void SendJson(int status, const Json& body);
  void SendError(int status, const std::string& message);
  void SendEmpty(int status);
  // The request body as JSON; answers 400 and gives nothing when it is missing or invalid.
  std::optional<Json> BodyJson();
};

using Handler = std::function<void(Ctx&)>;

class Router {
 public:
  // `pattern` is a path below the base path; "{name}" segments capture one decoded segment.
  // A `read_only` handler changes nothing in the store: requests to it may run side by side.
  void Add(std::string method, std::string_view pattern, Access access, Handler handler, bool read_only = false);
  // Whether the request would go to a read-only route.
  bool ReadOnly(const std::string& method, std::string_view path) const;
  // Routes the request (path below the base path): 404 for an unknown path, 405 for a known
  // path with another method, 401/403 when the caller lacks the route's access.
  void Dispatch(Ctx& ctx, const std::string& method, std::string_view path) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Access access;
    Handler handler;
    bool read_only = false;
  };
  static bool Match(const Route& route, const std::vector<std::string>& segments,
                    std::map<std::string, std::string>& params);
  std::vector<Route> routes_;
};

// Looks a field of a listed record up for `q` and `sort`; the default reads the record's key.
using FieldGetter = std::function<std::optional<Json>(const Json& record, const std::string& key)>;

// The `q` query syntax: comma-separated key=value terms, all of which must hold. A value
// "~text" matches by substring, "[low~high]" an inclusive range (either end may be empty),
// "{a b c}" any of the listed values, anything else the exact value. A field whose value is a
// list holds a term when one of its items does.
class QueryFilter {
 public:
  static std::optional<QueryFilter> Parse(std::string_view q);
  bool Matches(const Json& record, const FieldGetter& field) const;
  bool empty() const { return terms_.empty(); }

 private:
  struct Term {
    std::string key;
    enum class Kind { kExact, kFuzzy, kRange, kAnyOf } kind = Kind::kExact;
    std::vector<std::string> values;  // range: low, high
  };
  std::vector<Term> terms_;
};

// Orders records by a `sort` text: comma-separated keys, each ascending or with '-' descending.
void SortRecords(std::vector<Json>& records, std::string_view sort, const FieldGetter& field);

struct Paging {
  int64_t page = 1;
  int64_t page_size = 10;
};
constexpr int64_t kMaxPageSize = 100;
// Reads page and page_size (absent or below 1: the defaults; page_size capped at 100); answers 400
// and gives nothing when one is not a number.
std::optional<Paging> ReadPaging(Ctx& ctx);
// Sets X-Total-Count and the Link header (rel="prev"/rel="next") for one page of `total` records.
void SetPagingHeaders(Ctx& ctx, const Paging& paging, size_t total);

// Answers one page of `items` (already filtered by the resource's own parameters): applies `q`
// and `sort` when given, else keeps the given order, and converts only the page to JSON when it can.
template <typename T>
void SendList(Ctx& ctx, const std::vector<T*>& items, const std::function<Json(const T&)>& to_json,
              const FieldGetter& field = nullptr) {
  auto paging = ReadPaging(ctx);
  if (!paging) return;
  auto q = ctx.Query("q").value_or("");
  auto sort = ctx.Query("sort").value_or("");
  std::vector<Json> selected;
  size_t total = 0;
  size_t first = static_cast<size_t>((paging->page - 1) * paging->page_size);
  size_t size = static_cast<size_t>(paging->page_size);
  if (q.empty() && sort.empty()) {
    total = items.size();
    for (size_t i = first; i < items.size() && i < first + size; ++i)
      selected.push_back(to_json(*items[i]));
  } else {
    auto filter = QueryFilter::Parse(q);
    if (!filter) return ctx.SendError(400, "invalid query: " + q);
    FieldGetter get = field ? field : FieldGetter([](const Json& r, const std::string& k) -> std::optional<Json> {
      if (r.is_object() && r.contains(k)) return r.at(k);
      return std::nullopt;
    });
    std::vector<Json> all;
    for (const T* item : items) {
      Json j = to_json(*item);
      if (filter->Matches(j, get)) all.push_back(std::move(j));
    }
    SortRecords(all, sort, get);
    total = all.size();
    for (size_t i = first; i < all.size() && i < first + size; ++i) selected.push_back(std::move(all[i]));
  }
  SetPagingHeaders(ctx, *paging, total);
  ctx.SendJson(200, Json(std::move(selected)));
}

// As above, for `total` records reached by position in their listing order (`at(i)`, i < total):
// without `q` and `sort` only the page is read, so a page costs the same however long the list is.
template <typename T>
void SendList(Ctx& ctx, size_t total, const std::function<T*(size_t)>& at,
              const std::function<Json(const T&)>& to_json, const FieldGetter& field = nullptr) {
  if (ctx.Query("q").value_or("").empty() && ctx.Query("sort").value_or("").empty()) {
    auto paging = ReadPaging(ctx);
    if (!paging) return;
    // page <= 1e9 and page_size <= 100 (ReadPaging), so the product fits.
    auto first = static_cast<uint64_t>(paging->page - 1) * static_cast<uint64_t>(paging->page_size);
    Json selected = Json::array();
    for (uint64_t i = first; i < total && i < first + static_cast<uint64_t>(paging->page_size); ++i)
      selected.push_back(to_json(*at(static_cast<size_t>(i))));
    SetPagingHeaders(ctx, *paging, total);
    return ctx.SendJson(200, selected);
  }
  std::vector<T*> items;
  items.reserve(total);
  for (size_t i = 0; i < total; ++i) items.push_back(at(i));
  SendList<T>(ctx, items, to_json, field);
}

}  // namespace skelda::devserver
