// SkeldaAPI: the versioned API client. One HTTP runtime (base URL, authentication, transport)
// shared by every operation; `Call` runs a declared operation and reads its result record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

// Told of every change the server accepted: the method and the request's path below the base
// path, as sent (segments percent-encoded), e.g. "DELETE", "/projects/demo".
using ChangeObserver = std::function<void(std::string_view method, std::string_view path)>;

class SkeldaAPI {
 public:
  // `authorization` is the whole Authorization header value; it is never logged or shown.
  SkeldaAPI(std::string scheme, std::string host, std::string base_path, std::string authorization,
            std::shared_ptr<const Transport> transport, ChangeObserver on_change = {});

  // Sends the operation's request and returns the answer of its declared success status. A path
  // that names a project says it is a name (Operation::NamesProject) unless `params` say. Declared
  // error statuses become API errors carrying the status, X-Request-Id and the `Errors` payload.
  Result<Answer> Submit(const Operation& op, const Params& params, const CallOptions& ctx = {}) const;

  // Sends `request` as it is, with the client's Authorization header added (the request must have
  // none): the answer whatever its status. For requests no declared operation describes.
  Result<HttpResponse> Send(HttpRequest request) const;

  // The complete request URL of an operation with these parameters.
  Result<std::string> RequestUrl(const Operation& op, const Params& params) const;

  const std::string& Scheme() const { return scheme_; }
  const std::string& Host() const { return host_; }
  const std::string& BasePath() const { return base_path_; }
  const Transport& GetTransport() const { return *transport_; }

 private:
  std::string scheme_;
  std::string host_;
  std::string base_path_;
  std::string authorization_;
  std::shared_ptr<const Transport> transport_;
  ChangeObserver on_change_;
};

// Runs `op` and reads the result record R (Response<T>, ListResponse<T>, CreatedResponse, ...).
template <typename R>
Result<R> Call(const SkeldaAPI& api, const Operation& op, const Params& params = {}, const CallOptions& ctx = {}) {
  auto answer = api.Submit(op, params, ctx);
  if (!answer) return std::move(answer).error();
  R result{};
  SKELDA_TRY(ReadResult(op, *answer, result));
  return result;
}

// The status name used in error kinds: 404 → "NotFound"; empty for others.
std::string_view StatusName(int status);

}  // namespace skelda::sdk::client
