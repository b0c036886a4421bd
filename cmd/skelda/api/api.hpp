// `api PATH`: one request to any endpoint below the API base path of the current login, built
// from flags (method, fields, headers, a body), with its answer printed as it came.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd::api {

struct ApiOptions {
  std::vector<std::string> args;
  std::string method;                     // empty: GET, or POST with fields or --input
  std::vector<std::string> raw_fields;    // -f key=value
  std::vector<std::string> typed_fields;  // -F key=value
  std::string input;                      // --input FILE, "-" for standard input
  std::vector<std::string> headers;       // -H "Name: value"
  bool paginate = false;
  bool include = false;
};

std::unique_ptr<cli::Command> Api();

Status RunApi(CommandEnv& ctx, const ApiOptions& opts);

// PATH checked and made the part of the request target below the base path (a leading "/",
// the query kept). Taken are "projects", "/projects?page=2", the base path written out
// ("/api/v2.0/projects") and an absolute URL of the login's own scheme and host. Refused: an
// absolute URL of another scheme or host or with user information, a path outside the base path
// ("/api/v1.0/..."), a "." or ".." segment (also percent-encoded), blanks and control characters.
// Braces are percent-encoded.
Result<std::string> ApiTarget(std::string_view path, std::string_view scheme, std::string_view host,
                              std::string_view base_path);

// A field of -f (`typed` false: the value is a string) or -F (`typed`: true, false and null, and
// numbers, are JSON values; "@FILE" is the file's contents, "@-" standard input's).
struct Field {
  std::string key;
  std::string text;  // as sent in a query
  std::string json;  // as sent in a JSON body
};
Result<Field> ParseField(std::string_view given, bool typed, std::istream& in);

// A -H header as it goes out ("Name: value"); refused are Authorization and Proxy-Authorization
// (the login authenticates), the headers the transport writes itself (Host, Content-Length,
// Transfer-Encoding, Connection), a name that is no token and a value with a line break.
Result<std::string> CheckedHeader(std::string_view header);

}  // namespace skelda::cmd::api
