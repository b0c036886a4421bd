// The `api` command: the request built from the flags, sent with the login's authentication and
// trust settings, and its answer printed as it came (or every page of a listing as one list).
#include "cmd/skelda/api/api.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/jq.hpp"
#include "core/escape.hpp"
#include "core/quote.hpp"
#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/client/trace.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::cmd::api {
namespace {

constexpr const char* kExample = R"(  # the current user
  skelda api /users/current

  # every project, all pages, as one list; just their names
  skelda api /projects --paginate --jq '.[].name'

  # create a project from fields (POST, as fields are given)
  skelda api /projects -f project_name=team-b -F storage_limit=-1

  # a body as it is, from standard input
  skelda api -X PUT /projects/team-b --input - < project.json)";

bool NoBody(std::string_view method) { return method == "GET" || method == "HEAD"; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool HasHeader(const std::vector<std::string>& headers, std::string_view name) {
  for (const auto& h : headers) {
    std::string_view n = std::string_view(h).substr(0, h.find(':'));
    if (n.size() == name.size() && Upper(std::string(n)) == Upper(std::string(name))) return true;
  }
  return false;
}

// Query parameters of the fields, form-encoded, after the target's own.
std::string WithQuery(std::string target, const std::vector<Field>& fields) {
  char sep = target.find('?') == std::string::npos ? '?' : '&';
  for (const auto& f : fields) {
    target += sep;
    target += sdk::client::QueryEscape(f.key) + "=" + sdk::client::QueryEscape(f.text);
    sep = '&';
  }
  return target;
}

// A query text read back into pairs ("a=1&b=x%20y").
std::vector<std::pair<std::string, std::string>> QueryPairs(std::string_view query) {
  auto unescape = [](std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      } else {
        out += s[i] == '+' ? ' ' : s[i];
      }
    }
    return out;
  };
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    std::string_view pair = query.substr(0, query.find('&'));
    query.remove_prefix(std::min(query.size(), pair.size() + 1));
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    pairs.emplace_back(unescape(pair.substr(0, eq)), eq == std::string_view::npos ? "" : unescape(pair.substr(eq + 1)));
  }
  return pairs;
}

// The answer's text as it is shown: JSON indented on a terminal, control characters escaped on a
// terminal, the bytes as they came elsewhere.
std::string Shown(const std::string& body, bool terminal) {
  if (!terminal) return body;
  Json parsed = Json::parse(body, nullptr, false);
  std::string text = parsed.is_discarded() ? EscapeControl(body, true) : EncodeJson(parsed);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

std::string StatusText(int status) {
  std::string text = std::to_string(status);
  if (auto reason = sdk::client::ReasonPhrase(status); !reason.empty()) text += " " + std::string(reason);
  return text;
}

Status PrintBody(CommandEnv& ctx, const std::string& body) {
  if (ctx.jq) return ctx.jq->Apply(body, *ctx.io.out);
  *ctx.io.out << Shown(body, ctx.io.out_terminal) << std::flush;
  if (!*ctx.io.out) return Error("failed to write the output");
  return Ok();
}

// Every page of a listing, fetched side by side as the listings do, printed as one JSON list.
Status RunPaginated(CommandEnv& ctx, const sdk::client::SkeldaAPI& api, const std::string& target) {
  const size_t q = target.find('?');
  const std::string path = target.substr(0, q);
  const sdk::client::Operation op{
      .id = "api", .method = "GET", .path = path, .success = 200, .errors = {400, 401, 403, 404, 409, 500}};
  sdk::client::Params base;
  if (q != std::string::npos)
    for (const auto& [k, v] : QueryPairs(std::string_view(target).substr(q + 1)))
      if (k != "page" && k != "page_size") base.Query(k, v);
  std::mutex mu;
  std::map<int64_t, Json> pages;
  Json all = Json::array();
  auto decode = [&](int64_t page, const sdk::client::Answer& answer) -> Result<int64_t> {
    Json parsed = Json::parse(answer.http.body, nullptr, false);
    if (!parsed.is_array())
      return Error("--paginate: page " + std::to_string(page) + " of " + path + " is not a JSON list");
    const auto count = static_cast<int64_t>(parsed.size());
    std::lock_guard lock(mu);
    pages.emplace(page, std::move(parsed));
    return count;
  };
  auto emit = [&](int64_t page, int64_t) -> Status {
    std::lock_guard lock(mu);
    auto it = pages.find(page);
    if (it == pages.end()) return Ok();
    for (auto& item : it->second) all.push_back(std::move(item));
    pages.erase(it);
    return Ok();
  };
  SKELDA_RETURN_IF_ERROR(sdk::client::detail::FetchAllPages(api, op, base, {}, decode, emit),
                         ServerWords{"failed to fetch every page"});
  return PrintBody(ctx, EncodeJson(all) + "\n");
}

}  // namespace

Status RunApi(CommandEnv& ctx, const ApiOptions& opts) {
  // Everything is checked before the first request.
  if (opts.args.size() != 1) return Error("accepts 1 arg(s), received " + std::to_string(opts.args.size()));
  std::vector<Field> fields;
  for (const auto& f : opts.raw_fields) {
    SKELDA_ASSIGN_OR_RETURN(Field parsed, ParseField(f, false, *ctx.io.in));
    fields.push_back(std::move(parsed));
  }
  for (const auto& f : opts.typed_fields) {
    SKELDA_ASSIGN_OR_RETURN(Field parsed, ParseField(f, true, *ctx.io.in));
    fields.push_back(std::move(parsed));
  }
  std::vector<std::string> headers;
  for (const auto& h : opts.headers) {
    SKELDA_ASSIGN_OR_RETURN(std::string checked, CheckedHeader(h));
    headers.push_back(std::move(checked));
  }
  SKELDA_ASSIGN_OR_RETURN(const sdk::client::SkeldaAPI& api, ctx.Api());
  SKELDA_ASSIGN_OR_RETURN(std::string path, ApiTarget(opts.args[0], api.Scheme(), api.Host(), api.BasePath()));
  const bool has_input = !opts.input.empty();
  std::string method = opts.method.empty() ? (fields.empty() && !has_input ? "GET" : "POST") : Upper(opts.method);
  for (char c : method)
    if (!std::isalpha(static_cast<unsigned char>(c))) return Error("-X " + Quote(opts.method) + ": not an HTTP method");

  sdk::client::HttpRequest req;
  req.method = method;
  if (!fields.empty() && (NoBody(method) || has_input)) path = WithQuery(std::move(path), fields);
  if (has_input) {
    if (opts.input == "-") {
      req.body = std::string(std::istreambuf_iterator<char>(*ctx.io.in), {});
    } else {
      std::ifstream in(opts.input, std::ios::binary);
      if (!in) return Error("--input: cannot read " + Quote(opts.input));
      std::ostringstream text;
      text << in.rdbuf();
      req.body = text.str();
    }
  } else if (!fields.empty() && !NoBody(method)) {
    std::string body = "{";
    for (size_t i = 0; i < fields.size(); ++i)
      body += (i ? "," : "") + Json(fields[i].key).dump(-1, ' ', false, Json::error_handler_t::replace) + ":" +
              fields[i].json;
    req.body = body + "}";
  }
  if (opts.paginate) {
    if (method != "GET") return Error("--paginate works with GET requests only");
    if (opts.include) return Error("--include cannot be used together with --paginate");
    if (!headers.empty()) return Error("-H cannot be used together with --paginate");
    return RunPaginated(ctx, api, path);
  }
  if (!HasHeader(headers, "Accept")) req.headers.push_back("Accept: application/json");
  if (req.body && !HasHeader(headers, "Content-Type")) req.headers.push_back("Content-Type: application/json");
  req.headers.insert(req.headers.end(), headers.begin(), headers.end());
  const size_t q = path.find('?');
  req.url = api.Scheme() + "://" + api.Host() + sdk::client::JoinPath(api.BasePath(), path.substr(0, q)) +
            (q == std::string::npos ? "" : path.substr(q));

  SKELDA_ASSIGN_OR_RETURN(const auto answer, api.Send(std::move(req)));
  if (opts.include) {
    std::string head = "HTTP/1.1 " + StatusText(answer.status) + "\n";
    for (const auto& [name, value] : answer.headers) head += EscapeControl(name) + ": " + EscapeControl(value) + "\n";
    *ctx.io.out << head << "\n" << std::flush;
  }
  if (answer.status >= 400) {
    *ctx.io.err << Shown(answer.body, true) << std::flush;
    return Error("the server answered " + StatusText(answer.status));
  }
  return PrintBody(ctx, answer.body);
}

std::unique_ptr<cli::Command> Api() {
  auto opts = std::make_shared<ApiOptions>();
  auto cmd = cli::NewCommand("api PATH");
  cmd->Short("Send one request to any endpoint of the API")
      .Long(
          "Send one request to PATH below /api/v2.0 of the current login (or --context, or the environment's "
          "login), with its authentication and trust settings, and print the answer as it came (JSON indented on "
          "a terminal). Fields build a JSON body, or the query of a GET. An answer with a status of 400 or more "
          "is printed on standard error and the command exits with status 1.")
      .Example(kExample)
      .Args(cli::ArgRule::Exactly(1))
      .StringFlag(&opts->method, "method", 'X', "",
                  "HTTP method (default GET, or POST when fields or --input are given)")
      .StringArrayFlag(&opts->raw_fields, "raw-field", 'f', "a string field key=value (repeatable)")
      .StringArrayFlag(&opts->typed_fields, "field", 'F',
                       "a typed field key=value: numbers, true, false and null as JSON, @FILE reads a file, @- "
                       "standard input (repeatable)")
      .StringFlag(&opts->input, "input", 0, "", "send the contents of FILE (- for standard input) as the body")
      .StringArrayFlag(&opts->headers, "header", 'H', "add a header 'Name: value' (repeatable)")
      .BoolFlag(&opts->paginate, "paginate", 0, false, "fetch every page of a listing and print one JSON list")
      .BoolFlag(&opts->include, "include", 'i', false, "print the status line and the headers before the body");
  cmd->Run(RunWith(opts, RunApi));
  return cmd;
}

}  // namespace skelda::cmd::api
