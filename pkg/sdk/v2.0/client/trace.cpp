// The HTTP trace and its redaction rules.
#include "sdk/v2.0/client/trace.hpp"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/escape.hpp"
#include "core/json_span.hpp"
#include "sdk/v2.0/client/http1.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {
namespace {


std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of exactly these hex digits, or -1.
long Hex(std::string_view digits) {
  long v = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
    v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return v;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A JSON string token's text with its escapes read (\uXXXX of ASCII and the one-letter ones),
// enough to see what a field is called however it is written.
std::string KeyText(std::string_view token) {
  std::string out;
  std::string_view body =
      token.substr(1, token.size() >= 2 && token.back() == '"' ? token.size() - 2 : token.size() - 1);
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 >= body.size()) {
      out += body[i];
      continue;
    }
    char e = body[++i];
    if (e == 'u' && i + 4 < body.size()) {
      if (long v = Hex(body.substr(i + 1, 4)); v >= 0 && v < 0x80) {
        out += static_cast<char>(v);
        i += 4;
        continue;
      }
    }
    out += e;
  }
  return out;
}

// A query name with its %XX escapes and '+' read.
std::string QueryUnescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    long v = s[i] == '%' && i + 2 < s.size() ? Hex(s.substr(i + 1, 2)) : -1;
    if (v >= 0) {
      out += static_cast<char>(v);
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// "a=1&password=x" with the values of secret names redacted.
std::string RedactQuery(std::string_view query) {
  std::string out;
  while (true) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    size_t eq = pair.find('=');
    std::string_view name = pair.substr(0, eq);
    if (eq != std::string_view::npos && SecretField(QueryUnescape(name))) {
      out.append(name).append("=").append(kRedacted);
    } else {
      out.append(pair);
    }
    if (amp == std::string_view::npos) break;
    out += '&';
    query.remove_prefix(amp + 1);
  }
  return out;
}

std::string_view HeaderName(std::string_view line) { return line.substr(0, line.find(':')); }

// A header line as shown: the value of a secret one redacted, a redirect target's URL redacted.
std::string ShownHeader(std::string_view name, std::string_view value) {
  std::string shown(name);
  shown += ": ";
  if (SecretHeader(name))
    shown += kRedacted;
  else if (IEquals(name, "Location") || IEquals(name, "Content-Location"))
    shown += RedactUrl(value);
  else
    shown += value;
  return shown;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// `text` with each line after `prefix`, control characters escaped.
void AppendLines(std::string& out, std::string_view prefix, std::string_view text) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    out.append(prefix).append(EscapeControl(text.substr(0, nl))).append("\n");
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

// A body as shown: secrets redacted first (a form body as a query, anything else as JSON), then cut
// at kTraceBodyBytes.
void AppendBody(std::string& out, std::string_view prefix, std::string_view body, bool form) {
  if (body.empty()) return;
  std::string shown = form ? RedactQuery(body) : RedactJson(body);
  std::string more;
  if (shown.size() > kTraceBodyBytes) {
    more = "... (" + std::to_string(shown.size() - kTraceBodyBytes) + " more bytes)";
    shown.resize(kTraceBodyBytes);
  }
  out.append(prefix.substr(0, 1)).append("\n");  // a blank line between headers and body
  AppendLines(out, prefix, shown);
  if (!more.empty()) out.append(prefix).append(more).append("\n");
}

std::string Millis(std::chrono::microseconds d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f ms", static_cast<double>(d.count()) / 1000.0);
  return buf;
}

}  // namespace

bool TraceWanted(const Env& env) {
  const char* v = env.Get(kDebugVariable);
  if (!v) return false;
  std::string_view list = v;
  while (true) {
    size_t comma = list.find(',');
    if (Lower(Trimmed(list.substr(0, comma))) == "api") return true;
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

bool SecretField(std::string_view name) {
  std::string n = Lower(name);
  return n.find("password") != std::string::npos || n.find("secret") != std::string::npos ||
         n.find("token") != std::string::npos;
}

bool SecretHeader(std::string_view name) {
  std::string n = Lower(Trimmed(name));
  return n == "authorization" || n == "proxy-authorization" || n == "cookie" || n == "set-cookie" ||
         n.find("api-key") != std::string::npos || SecretField(n);
}

std::string RedactUrl(std::string_view url) {
  std::string out;
  size_t scheme = url.find("://");
  size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
  size_t path = url.find_first_of("/?#", authority);
  std::string_view host_part = url.substr(authority, path == std::string_view::npos ? url.npos : path - authority);
  out.append(url.substr(0, authority));
  if (scheme != std::string_view::npos && host_part.find('@') != std::string_view::npos) {
    out.append(kRedacted).append("@").append(host_part.substr(host_part.rfind('@') + 1));
  } else {
    out.append(host_part);
  }
  if (path == std::string_view::npos) return out;
  std::string_view rest = url.substr(path);
  size_t q = rest.find('?');
  if (q == std::string_view::npos) return out.append(rest);
  size_t hash = rest.find('#', q);
  out.append(rest.substr(0, q + 1));
  out += RedactQuery(rest.substr(q + 1, hash == std::string_view::npos ? rest.npos : hash - q - 1));
  if (hash != std::string_view::npos) out.append(rest.substr(hash));
  return out;
}

std::string RedactJson(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '"') {
      out += s[i++];
      continue;
    }
    const size_t end = core::JsonStringEnd(s, i);
    const std::string_view token = s.substr(i, end - i);
    out.append(token);
    i = end;
    const size_t colon = core::JsonSkipSpace(s, i);
    if (colon >= s.size() || s[colon] != ':' || !SecretField(KeyText(token))) continue;
    const size_t value = core::JsonSkipSpace(s, colon + 1);
    out.append(s.substr(i, value - i));
    i = value;
    const size_t value_end = core::JsonValueEnd(s, value);
    if (value_end > value) {
      out.append("\"").append(kRedacted).append("\"");
      i = value_end;
    }
  }
  return out;
}

std::string TraceText(const ExchangeRecord& x) {
  std::string out = "> " + std::string(x.method) + " " + EscapeControl(RedactUrl(x.url)) + "\n";
  bool form = false;
  for (const auto& h : x.headers) {
    std::string_view name = HeaderName(h);
    std::string_view value = h.size() > name.size() ? Trimmed(std::string_view(h).substr(name.size() + 1)) : "";
    if (IEquals(name, "Content-Type") && value.starts_with("application/x-www-form-urlencoded")) form = true;
    out += "> " + EscapeControl(ShownHeader(name, value)) + "\n";
  }
  if (x.body) AppendBody(out, "> ", *x.body, form);
  if (!x.response) {
    out += "< failed after " + Millis(x.took) + ": " + EscapeControl(RedactUrl(x.failure)) + "\n";
    return out;
  }
  out += "< " + std::to_string(x.response->status);
  if (auto reason = ReasonPhrase(x.response->status); !reason.empty()) out += " " + std::string(reason);
  out += " in " + Millis(x.took) + "\n";
  form = false;
  for (const auto& [name, value] : x.response->headers) {
    if (IEquals(name, "Content-Type") && value.starts_with("application/x-www-form-urlencoded")) form = true;
    out += "< " + EscapeControl(ShownHeader(name, value)) + "\n";
  }
  AppendBody(out, "< ", x.response->body, form);
  return out;
}

std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 412: return "Precondition Failed";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

ExchangeObserver TraceToStderr() {
  return [](const ExchangeRecord& x) {
    static std::mutex mu;
    const std::string text = TraceText(x);
    std::lock_guard lock(mu);
    // Straight to the descriptor: standard error is unbuffered, so the order with other lines holds.
    for (size_t done = 0; done < text.size();) {
      ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  };
}

}  // namespace skelda::sdk::client
