// Command-line parsing of the development server.
#include "devserver/options.hpp"

namespace skelda::devserver {

// Starts from the defaults of Options, lays the environment password over them and then applies
// the arguments from left to right. A repeated scalar flag therefore keeps its last value, while
// users and fault rules pile up in the order given. Each argument is first split into a flag and
// an optional inline value, and small lambdas then fetch and check the value the flag needs. The
// first problem ends parsing with an Error, and a request for help takes the same way out, with
// the usage text as its message. The check that involves two flags waits until the loop is done.
std::string Usage() {
  return R"(Usage: skelda-devserver [flags]

An in-memory Skelda server (REST API v2.0 under /api/v2.0) for tests, demos and benchmarks.
It prints the URL it serves on the first line of standard output.

Flags:
  --port N                 port on 127.0.0.1 (default 0: a free port)
  --host ADDR              address to bind (default 127.0.0.1)
  --admin-password TEXT    password of the user "admin" (else $SKELDA_DEVSERVER_ADMIN_PASSWORD,
                           else "Skelda12345"); the non-administrator "dev" has "Dev12345"
  --user NAME:PASSWORD     one more non-administrator (repeatable)
  --seed demo              load demo registries, projects, repositories and rules
  --seed-projects N        add N projects bench-00001... (benchmarks)
  --seed-artifacts N       add bench/app with N artifacts of 20 tags, 5 labels and a scan each
  --seed-users N           add N users bench-user-00001... (benchmarks)
  --latency-ms N           add N ms to every request
  --fail PREFIX=STATUS     answer STATUS for paths starting with PREFIX (repeatable)
  --malformed PREFIX       answer invalid JSON for paths starting with PREFIX (repeatable)
  --drop PREFIX            close the connection without answering (repeatable)
  --scan-millis N          how long a started scan runs (default 2000)
  --scan-findings LIST     findings of every finished scan, e.g. critical=1,high=2,fixable=1
                           (severities critical, high, medium, low, unknown; default: made up)
  --scan-status STATUS     how every started scan ends: success (default), error or stopped
  --tls-cert FILE --tls-key FILE   serve HTTPS
  --threads N              worker threads (default 128)

A PREFIX is matched against the raw request path, with or without the leading /api/v2.0.
Control endpoints (no authentication): GET|POST|DELETE /devserver/faults,
GET|DELETE /devserver/requests, GET|POST|DELETE /devserver/scans, POST /devserver/reset.
)";
}

Result<Options> ParseOptions(const std::vector<std::string>& args, const char* env_password) {
  Options o;
  // An unset variable and an empty one both leave the default in place. This runs before the loop
  // so that --admin-password can override it.
  if (env_password && *env_password) o.admin_password = env_password;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::string value;
    bool has_inline = false;
    // Splits at the first '=' only, so "--fail=/projects=500" becomes the flag "--fail" with the
    // value "/projects=500".
    if (auto eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      has_inline = true;
    }
    if (flag == "--help" || flag == "-h") return Error(Usage());
    // Gives the inline value or consumes the following argument by advancing i, so a branch may
    // call it only once. The separate has_inline flag lets "--host=" yield an empty value instead
    // of swallowing the next argument.
    auto next = [&]() -> Result<std::string> {
      if (has_inline) return value;
      if (i + 1 >= args.size()) return Error(flag + " needs a value");
      return args[++i];
    };
    // Rejects text that ParseInt cannot read and negative numbers with the same message; upper
    // limits are left to the branch of each flag.
    auto number = [&]() -> Result<int64_t> {
      auto v = next();
      if (!v) return v.error();
      auto n = ParseInt(*v);
      if (!n || *n < 0) return Error(flag + " needs a whole number, got " + *v);
      return *n;
    };
    // Builds the rule in its JSON form and hands it to FaultRule::FromJson, so checking the prefix
    // stays in one place.
    auto prefix_rule = [&](bool drop) -> Status {
      auto v = next();
      if (!v) return v.error();
      Json j{{"prefix", *v}};
      j[drop ? "drop" : "malformed"] = true;
      auto r = FaultRule::FromJson(j);
      if (!r) return r.error();
      o.faults.push_back(*r);
      return Ok();
    };
    if (flag == "--port") {
      auto n = number();
      if (!n) return n.error();
      // Checked before the value is narrowed to int; 0 passes and asks for a free port.
      if (*n > 65535) return Error("--port must be at most 65535");
      o.port = static_cast<int>(*n);
    } else if (flag == "--host") {
      auto v = next();
      if (!v) return v.error();
      o.host = *v;
    } else if (flag == "--admin-password") {
      auto v = next();
      if (!v) return v.error();
      if (v->empty()) return Error("--admin-password must not be empty");
      o.admin_password = *v;
    } else if (flag == "--user") {
      auto v = next();
      if (!v) return v.error();
      auto colon = v->find(':');
      // A colon in first place would mean an empty name. Only the first colon separates, so
      // "ann:a:b" gives the user "ann" the password "a:b".
      if (colon == std::string::npos || colon == 0) return Error("--user wants NAME:PASSWORD");
      o.extra_users.emplace_back(v->substr(0, colon), v->substr(colon + 1));
    } else if (flag == "--seed") {
      auto v = next();
      if (!v) return v.error();
      if (*v != "demo") return Error("--seed knows only \"demo\"");
      o.seed = *v;
    } else if (flag == "--seed-projects") {
      auto n = number();
      if (!n) return n.error();
      o.seed_projects = *n;
    } else if (flag == "--seed-artifacts") {
      auto n = number();
      if (!n) return n.error();
      o.seed_artifacts = *n;
    } else if (flag == "--seed-users") {
      auto n = number();
      if (!n) return n.error();
      o.seed_users = *n;
    } else if (flag == "--latency-ms") {
      auto n = number();
      if (!n) return n.error();
      o.latency_ms = *n;
    } else if (flag == "--fail") {
      auto v = next();
      if (!v) return v.error();
      auto r = ParseFailFlag(*v);
      if (!r) return r.error();
      o.faults.push_back(*r);
    } else if (flag == "--malformed" || flag == "--drop") {
      SKELDA_TRY(prefix_rule(flag == "--drop"));
    } else if (flag == "--scan-millis") {
      auto n = number();
      if (!n) return n.error();
      o.scan_millis = *n;
    } else if (flag == "--scan-findings") {
      auto v = next();
      if (!v) return v.error();
      if (auto st = ParseScanFindings(*v, o.scan_outcome); !st) return Error("--scan-findings: " + st.error().Text());
    } else if (flag == "--scan-status") {
      auto v = next();
      if (!v) return v.error();
      auto s = ParseScanStatus(*v);
      if (!s) return Error("--scan-status: " + s.error().Text());
      o.scan_outcome.status = *s;
    } else if (flag == "--tls-cert" || flag == "--tls-key") {
      auto v = next();
      if (!v) return v.error();
      (flag == "--tls-cert" ? o.tls_cert : o.tls_key) = *v;
    } else if (flag == "--threads") {
      auto n = number();
      if (!n) return n.error();
      if (*n < 1) return Error("--threads must be at least 1");
      o.threads = static_cast<int>(*n);
    } else {
      // Quotes args[i] rather than flag, so the message shows the argument as typed, with any
      // "=value". No value was fetched on this path, so i still points at it.
      return Error("unknown flag: " + args[i] + "\n\n" + Usage());
    }
  }
  // True when exactly one of the two is set. It has to come after the loop because the flags may
  // be given in either order.
  if (o.tls_cert.empty() != o.tls_key.empty()) return Error("--tls-cert and --tls-key go together");
  return o;
}

}  // namespace skelda::devserver
