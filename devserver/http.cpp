// Request context, router, list filtering and paging of the development server.
#include "devserver/http.hpp"

#include <charconv>

#include "core/text.hpp"

namespace skelda::devserver {
namespace {

// A record's value as text for comparisons: strings as they are, others in their JSON form.
std::string AsText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The whole text must be a number: for "1.2.3" from_chars stops after "1.2", so the ptr check
// rejects it and CompareText falls back to comparing texts.
std::optional<double> AsNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  double d = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return d;
}

// -1, 0, 1 comparing `a` to `b`: numerically when both are numbers, else as texts.
int CompareText(const std::string& a, const std::string& b) {
  // As numbers "10" is above "9"; as texts it would be below.
  auto na = AsNumber(a), nb = AsNumber(b);
  if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace


// Only the first '?' splits, so "/p?a=1?b" gives "/p" and "a=1?b". A target ending in '?' gives
// the same empty query as one without it.
std::pair<std::string, std::string> SplitTarget(std::string_view target) {
  auto q = target.find('?');
  if (q == std::string_view::npos) return {std::string(target), ""};
  return {std::string(target.substr(0, q)), std::string(target.substr(q + 1))};
}

std::vector<std::string> SplitPath(std::string_view raw_path) {
  std::vector<std::string> out;
  size_t start = raw_path.starts_with('/') ? 1 : 0;
  // The bound is inclusive so that the empty piece after a trailing '/' is also pushed; the check
  // after the loop then drops it. Only that last one goes: "/a//b" keeps its empty middle segment.
  while (start <= raw_path.size()) {
    size_t end = raw_path.find('/', start);
    if (end == std::string_view::npos) end = raw_path.size();
    // Decoding after the split keeps an escaped slash inside its segment instead of letting it
    // start a new one.
    out.push_back(core::PercentDecodeLenient(raw_path.substr(start, end - start)));
    start = end + 1;
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}


// Gives nothing for empty text, trailing characters, a leading '+' or a number beyond the int64_t
// range.
std::optional<int64_t> ParseInt(std::string_view text) {
  int64_t v = 0;
  if (text.empty()) return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string ErrorCode(int status) {
  switch (status) {
    case 400: return "BAD_REQUEST";
    case 401: return "UNAUTHORIZED";
    case 403: return "FORBIDDEN";
    case 404: return "NOT_FOUND";
    case 405: return "METHOD_NOT_ALLOWED";
    case 409: return "CONFLICT";
    case 412: return "PRECONDITION";
    case 415: return "UNSUPPORTED_MEDIA_TYPE";
    case 500: return "INTERNAL_SERVER_ERROR";
    case 502: return "BAD_GATEWAY";
    case 503: return "SERVICE_UNAVAILABLE";
    case 504: return "GATEWAY_TIMEOUT";
    default: return "UNKNOWN";
  }
}

Json ErrorPayload(int status, const std::string& message) {
  return Json{{"errors", Json::array({Json{{"code", ErrorCode(status)}, {"message", message}}})}};
}

// With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
// default handler would throw while an answer is being written.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Keeps an absent parameter (nothing) apart from one given without a value (an empty string).
std::optional<std::string> Ctx::Query(const std::string& name) const {
  if (!req.has_param(name)) return std::nullopt;
  return req.get_param_value(name);
}

const std::string& Ctx::Username() const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string kAnonymous = "anonymous";
  return user ? user->username : kAnonymous;
}

void Ctx::SendJson(int status, const Json& body) {
  res.status = status;
  res.set_content(Dump(body), "application/json");
}

void Ctx::SendError(int status, const std::string& message) {
  SendJson(status, ErrorPayload(status, message));
}

void Ctx::SendEmpty(int status) {
  res.status = status;
  res.body.clear();
}

std::optional<Json> Ctx::BodyJson() {
  if (req.body.empty()) {
    SendError(400, "the request body is empty");
    return std::nullopt;
  }
  try {
    return Json::parse(req.body);
  } catch (const std::exception&) {
    SendError(400, "the request body is not valid JSON");
    return std::nullopt;
  }
}

// Patterns are split by the same function as request paths, so both follow the same rules on
// slashes and escapes. The order of Add calls matters: among routes with the same method that fit
// a path, the first added wins, so a literal segment must be added before a placeholder in its
// place.
void Router::Add(std::string method, std::string_view pattern, Access access, Handler handler, bool read_only) {
  routes_.push_back(Route{std::move(method), SplitPath(pattern), access, std::move(handler), read_only});
}

bool Router::ReadOnly(const std::string& method, std::string_view path) const {
  auto segments = SplitPath(path);
  for (const auto& route : routes_) {
    std::map<std::string, std::string> p;
    // The first fitting route decides, in the same order as in Dispatch. There is no fallback from
    // HEAD to GET here, so a HEAD request served by a read-only GET route still counts as not
    // read-only.
    if (route.method == method && Match(route, segments, p)) return route.read_only;
  }
  return false;
}

bool Router::Match(const Route& route, const std::vector<std::string>& segments,
                   std::map<std::string, std::string>& params) {
  if (route.segments.size() != segments.size()) return false;
  // Collected apart and handed over only after a full match, so a failed attempt leaves the
  // caller's map as it was.
  std::map<std::string, std::string> found;
  for (size_t i = 0; i < segments.size(); ++i) {
    const auto& p = route.segments[i];
    // The length check makes "{}" a literal segment, since it has no name to store the value
    // under.
    if (p.size() > 2 && p.front() == '{' && p.back() == '}') {
      found[p.substr(1, p.size() - 2)] = segments[i];
    } else if (p != segments[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

void Router::Dispatch(Ctx& ctx, const std::string& method, std::string_view path) const {
  auto segments = SplitPath(path);
  const Route* chosen = nullptr;
  const Route* head_fallback = nullptr;
  bool path_known = false;
  std::map<std::string, std::string> params;
  for (const auto& route : routes_) {
    std::map<std::string, std::string> p;
    if (!Match(route, segments, p)) continue;
    // The search goes on after a path match with another method, because the same path may be
    // registered once per method. The flag later separates 405 from 404.
    path_known = true;
    if (route.method == method) {
      chosen = &route;
      params = std::move(p);
      break;
    }
    // The first fitting GET route is kept as a substitute, but the loop continues: a HEAD route
    // found later still wins and replaces params.
    if (method == "HEAD" && route.method == "GET" && !head_fallback) {
      head_fallback = &route;
      params = std::move(p);
    }
  }
  if (!chosen) chosen = head_fallback;
  if (!chosen) {
    if (path_known) return ctx.SendError(405, "method " + method + " is not allowed here");
    return ctx.SendError(404, "no such resource: " + ctx.raw_path);
  }
  // Access is checked after routing, so an unknown path answers 404 even without a user. Testing
  // for the missing user first gives 401 there and leaves 403 for known users who are not
  // administrators.
  if (chosen->access != Access::kAnonymous && !ctx.user)
    return ctx.SendError(401, "unauthorized: authentication required");
  if (chosen->access == Access::kAdmin && !ctx.IsAdmin())
    return ctx.SendError(403, "forbidden: only system administrators may do this");
  ctx.params = std::move(params);
  chosen->handler(ctx);
}

std::optional<QueryFilter> QueryFilter::Parse(std::string_view q) {
  QueryFilter f;
  // Commas inside {...} or [...] belong to the value.
  std::vector<std::string> parts;
  std::string cur;
  // Depth keeps "name={a,b},public=true" at two parts instead of three.
  int depth = 0;
  for (char c : q) {
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // A trailing comma adds no part, and an empty q yields a filter without terms, which matches
  // every record. An empty part in the middle, as in "a=1,,b=2", is kept and rejected below for
  // lacking '='.
  if (!cur.empty()) parts.push_back(cur);
  for (const auto& part : parts) {
    auto eq = part.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    Term t;
    t.key = part.substr(0, eq);
    std::string v = part.substr(eq + 1);
    if (v.starts_with('~')) {
      t.kind = Term::Kind::kFuzzy;
      t.values = {v.substr(1)};
    } else if (v.size() >= 2 && v.front() == '[' && v.back() == ']') {
      auto inner = v.substr(1, v.size() - 2);
      auto tilde = inner.find('~');
      if (tilde == std::string::npos) return std::nullopt;
      t.kind = Term::Kind::kRange;
      t.values = {inner.substr(0, tilde), inner.substr(tilde + 1)};
    } else if (v.size() >= 2 && v.front() == '{' && v.back() == '}') {
      t.kind = Term::Kind::kAnyOf;
      std::string item;
      // The added blank flushes the last item, so "{a b}" yields both "a" and "b". "{}" yields no
      // values and matches nothing.
      for (char c : v.substr(1, v.size() - 2) + " ") {
        if (c == ' ') {
          if (!item.empty()) t.values.push_back(item);
          item.clear();
        } else {
          item.push_back(c);
        }
      }
    } else {
      t.values = {v};
    }
    f.terms_.push_back(std::move(t));
  }
  return f;
}

bool QueryFilter::Matches(const Json& record, const FieldGetter& field) const {
  // Indexing values is valid because Parse stores one value for exact and fuzzy terms and two for
  // a range.
  auto holds = [](const Term& t, const Json& v) {
    std::string text = AsText(v);
    switch (t.kind) {
      case Term::Kind::kExact: return text == t.values[0];
      case Term::Kind::kFuzzy: return text.find(t.values[0]) != std::string::npos;
      case Term::Kind::kRange:
        return (t.values[0].empty() || CompareText(text, t.values[0]) >= 0) &&
               (t.values[1].empty() || CompareText(text, t.values[1]) <= 0);
      case Term::Kind::kAnyOf: return std::find(t.values.begin(), t.values.end(), text) != t.values.end();
    }
    return false;
  };
  for (const auto& t : terms_) {
    auto v = field(record, t.key);
    if (!v || v->is_null()) return false;
    // A list value (e.g. the tag names of an artifact) holds the term when one of its items does.
    if (v->is_array()) {
      // An empty list fails the term, as no item can hold it.
      if (std::none_of(v->begin(), v->end(), [&](const Json& item) { return holds(t, item); })) return false;
    } else if (!holds(t, *v)) {
      return false;
    }
  }
  return true;
}

void SortRecords(std::vector<Json>& records, std::string_view sort, const FieldGetter& field) {
  std::vector<std::pair<std::string, bool>> keys;  // key, descending
  std::string cur;
  // The added comma flushes the last key.
  for (char c : std::string(sort) + ",") {
    if (c == ',') {
      if (!cur.empty()) {
        bool desc = cur.front() == '-';
        keys.emplace_back(desc ? cur.substr(1) : cur, desc);
      }
      cur.clear();
    } else if (c != ' ') {
      cur.push_back(c);
    }
  }
  if (keys.empty()) return;
  // The stable sort keeps records that tie on all keys in their given order.
  std::stable_sort(records.begin(), records.end(), [&](const Json& a, const Json& b) {
    for (const auto& [key, desc] : keys) {
      auto va = field(a, key), vb = field(b, key);
      // A missing field counts as empty text, so it comes first when ascending and last when
      // descending.
      std::string ta = va ? AsText(*va) : "", tb = vb ? AsText(*vb) : "";
      int c = CompareText(ta, tb);
      if (c != 0) return desc ? c > 0 : c < 0;
    }
    return false;
  });
}

std::optional<Paging> ReadPaging(Ctx& ctx) {
  Paging p;
  for (auto [name, target] : {std::pair{"page", &p.page}, std::pair{"page_size", &p.page_size}}) {
    auto v = ctx.Query(name);
    if (!v || v->empty()) continue;
    auto n = ParseInt(*v);
    if (!n) {
      ctx.SendError(400, std::string("invalid ") + name + ": " + *v);
      return std::nullopt;
    }
    // Zero and negative numbers leave the default in place: page=0 reads page 1.
    if (*n > 0) *target = *n;
  }
  // Caps the page so that page times page_size stays at or below 100,000,000,000, far within
  // int64_t.
  p.page = std::min<int64_t>(p.page, 1'000'000'000);
  p.page_size = std::min(p.page_size, kMaxPageSize);
  return p;
}

void SetPagingHeaders(Ctx& ctx, const Paging& paging, size_t total) {
  ctx.res.set_header("X-Total-Count", std::to_string(total));
  // The other query parameters are kept, in the order received.
  std::string rest;
  size_t start = 0;
  const auto& q = ctx.raw_query;
  while (start <= q.size() && !q.empty()) {
    size_t end = q.find('&', start);
    if (end == std::string::npos) end = q.size();
    auto pair = q.substr(start, end - start);
    // Drops the old paging parameters, with or without a value, since link writes new ones:
    // "q=a&page=2&sort=n" leaves "&q=a&sort=n". The text stays undecoded, so its escapes remain
    // valid in the link.
    if (!pair.empty() && !pair.starts_with("page=") && !pair.starts_with("page_size=") &&
        pair != "page" && pair != "page_size")
      rest += "&" + pair;
    start = end + 1;
  }
  auto link = [&](int64_t page) {
    return "<" + ctx.raw_path + "?page=" + std::to_string(page) +
           "&page_size=" + std::to_string(paging.page_size) + rest + ">";
  };
  std::string value;
  if (paging.page > 1) value = link(paging.page - 1) + "; rel=\"prev\"";
  // With 10 per page, page 2 of 20 records has no next link (20 < 20 is false), while with 21
  // records it has one.
  if (static_cast<uint64_t>(paging.page) * static_cast<uint64_t>(paging.page_size) < total) {
    if (!value.empty()) value += ", ";
    value += link(paging.page + 1) + "; rel=\"next\"";
  }
  if (!value.empty()) ctx.res.set_header("Link", value);
}

}  // namespace skelda::devserver
