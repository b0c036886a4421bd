// Request building (URL, query, headers, body) and response matching against declared statuses.
#include "sdk/v2.0/client/skelda_api.hpp"

#include <cctype>

#include "sdk/v2.0/client/url.hpp"
#include "sdk/v2.0/models/errors.hpp"

namespace skelda::sdk::client {
namespace {

constexpr std::string_view kUndeclared =
    "response status code does not match any response statuses defined for this endpoint in the swagger spec";

bool KnownMediaType(const std::string& m) {
  static constexpr std::string_view kConsumers[] = {
      "application/json", "application/x-yaml", "application/yaml", "text/yaml", "application/xml", "text/xml",
      "text/plain", "text/html", "text/csv", "application/octet-stream"};
  for (auto c : kConsumers)
    if (m == c) return true;
  return false;
}

// "Application/JSON; charset=utf-8" → "application/json".
std::string MediaType(std::string_view header) {
  std::string out;
  for (char c : header.substr(0, header.find(';')))
    if (c != ' ' && c != '\t') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lets a serialised payload travel inside an error: decoded again by the error readers.

}  // namespace

std::string_view StatusName(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 409: return "Conflict";
    case 412: return "PreconditionFailed";
    case 415: return "UnsupportedMediaType";
    case 500: return "InternalServerError";
    default: return "";
  }
}

SkeldaAPI::SkeldaAPI(std::string scheme, std::string host, std::string base_path, std::string authorization,
                     std::shared_ptr<const Transport> transport, ChangeObserver on_change)
    : scheme_(std::move(scheme)),
      host_(std::move(host)),
      base_path_(std::move(base_path)),
      authorization_(std::move(authorization)),
      transport_(std::move(transport)),
      on_change_(std::move(on_change)) {}

Result<std::string> SkeldaAPI::RequestUrl(const Operation& op, const Params& params) const {
  // Join first, then fill in; the path goes out as built, never cleaned.
  std::string pattern = JoinPath(base_path_, op.path);
  std::string path;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i);
      if (close != std::string::npos) {
        std::string name = pattern.substr(i + 1, close - i - 1);
        auto it = params.PathValues().find(name);
        if (it == params.PathValues().end())
          return Error(std::string(op.id) + ": path parameter " + Quote(name) + " is not set");
        // Escaping leaves dots alone, and a "." or ".." segment would name another endpoint.
        // An empty value would vanish between its slashes, which are then made one.
        if (it->second.empty())
          return Error("invalid " + name + " \"\": an empty path segment would name another endpoint");
        if (it->second == "." || it->second == "..")
          return Error("invalid " + name + " " + Quote(it->second) +
                       ": a path segment of \".\" or \"..\" would name another endpoint");
        path += PathEscape(it->second);
        i = close + 1;
        continue;
      }
    }
    path += pattern[i++];
  }
  std::string url = scheme_ + "://" + host_ + path;
  char sep = '?';
  for (const auto& [key, values] : params.QueryValues()) {
    for (const auto& v : values) {
      url += sep;
      url += QueryEscape(key) + "=" + QueryEscape(v);
      sep = '&';
    }
  }
  return url;
}

Result<HttpResponse> SkeldaAPI::Send(HttpRequest request) const {
  request.headers.push_back("Authorization: " + authorization_);
  return transport_->Do(request);
}

Result<Answer> SkeldaAPI::Submit(const Operation& op, const Params& params, const CallOptions& ctx) const {
  if (params.BodyError()) return Error::Wrap("invalid " + std::string(op.id) + " request", *params.BodyError());
  auto url = RequestUrl(op, params);
  if (!url) return std::move(url).error();
  HttpRequest req;
  req.method = std::string(op.method);
  req.url = std::move(*url);
  req.headers.push_back("Accept: " + std::string(op.accept));
  req.headers.push_back("Authorization: " + authorization_);
  if (params.BodyText()) {
    req.headers.push_back("Content-Type: application/json");
    req.body = params.BodyText();
  }
  for (const auto& [name, value] : params.Headers()) req.headers.push_back(name + ": " + value);
  if (op.NamesProject() && !params.HasHeader(kResourceNameHeader))
    req.headers.push_back(std::string(kResourceNameHeader) + ": true");
  req.timeout = ctx.timeout;

  auto sent = transport_->Do(req);
  if (!sent) return std::move(sent).error();
  Answer answer{std::move(*sent), "application/json"};
  const HttpResponse& http = answer.http;

  if (auto ct = http.Header("Content-Type"); ct && !ct->empty()) {
    answer.media_type = MediaType(*ct);
    if (!KnownMediaType(answer.media_type)) return Error("no consumer: " + Quote(*ct));
  }
  if (http.status == op.success) {
    if (on_change_ && op.method != "GET" && op.method != "HEAD") {
      // The path below the base path, without the query.
      std::string_view url = req.url;
      size_t start = url.find("://");
      start = url.find('/', start == std::string_view::npos ? 0 : start + 3);
      std::string_view path = start == std::string_view::npos ? std::string_view() : url.substr(start);
      path = path.substr(0, path.find('?'));
      if (path.starts_with(base_path_)) path.remove_prefix(base_path_.size());
      on_change_(op.method, path);
    }
    return answer;
  }

  std::string request_id = http.Header("X-Request-Id").value_or("");
  if (op.DeclaresError(http.status)) {
    // The error payload: an empty body reads as an empty payload; one that is not the JSON error
    // record leaves the payload out, and the status error is still returned.
    std::optional<models::Errors> payload;
    models::Errors decoded;
    if (http.body.empty()) {
      payload = decoded;
    } else if (answer.media_type == "application/json" && models::DecodeJson(http.body, decoded).ok()) {
      payload = std::move(decoded);
    }
    std::string text = "[" + std::string(op.method) + " " + std::string(op.path) + "][" + std::to_string(http.status) +
                       "] " + std::string(op.id) + std::string(StatusName(http.status)) + "  " +
                       (payload ? models::FormatRecord(*payload) : std::string("<nil>"));
    ApiErrorDetail detail{http.status, request_id, std::nullopt};
    if (payload) detail.payload_json = models::EncodeText(*payload);
    return Error::Api(std::move(text), std::move(detail));
  }
  return Error::Api(std::string(kUndeclared) + " (status " + std::to_string(http.status) + "): {}",
                    ApiErrorDetail{http.status, request_id, std::nullopt});
}

}  // namespace skelda::sdk::client
