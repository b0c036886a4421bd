// Error values: a text, a kind set where the error is made, an optional cause, and for API
// answers the HTTP details. Code decides by kind or status, never by comparing texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace skelda {

// What a declared error status of a REST operation carries besides its text.
struct ApiErrorDetail {
  int status = 0;
  std::string request_id;                 // the X-Request-Id response header
  std::optional<std::string> payload_json;  // the decoded error payload, encoded as JSON again
};

// What kind of failure an error is; a wrap keeps the kind of its cause.
enum class ErrorKind : uint8_t {
  kOther,
  kAborted,   // the user left a picker or form
  kNotFound,  // a named thing does not exist (also an HTTP 404 answer)
  kHttp,      // an answer with an error status (Status() tells which)
  kReported,  // already shown to the user: the command ends with status 1 and prints nothing more
  // The command worked and a check of its results failed (scan findings): status 3.
  kGateFailed,
  kPending,   // nothing failed, but changes are pending (a dry run asked for it): status 2, nothing printed
};

// The exit status of a command whose check of its results failed (ErrorKind::kGateFailed).
inline constexpr int kGateFailedStatus = 3;

class Error {
 public:
  explicit Error(std::string text, ErrorKind kind = ErrorKind::kOther) : text_(std::move(text)), kind_(kind) {}

  // "<prefix>: <cause's text>"; the cause stays attached and its kind carries over.
  static Error Wrap(std::string_view prefix, Error cause) {
    std::string text(prefix);
    text += ": ";
    text += cause.Text();
    return WrapText(std::move(text), std::move(cause));
  }
  // A wrap whose text the caller wrote whole (patterns that do not end in ": <cause>").
  static Error WrapText(std::string text, Error cause) {
    Error e(std::move(text), cause.kind_);
    e.cause_ = std::make_shared<Error>(std::move(cause));
    return e;
  }
  static Error Api(std::string text, ApiErrorDetail detail) {
    Error e(std::move(text), detail.status == 404 ? ErrorKind::kNotFound : ErrorKind::kHttp);
    e.api_ = std::make_shared<ApiErrorDetail>(std::move(detail));
    return e;
  }

  const std::string& Text() const { return text_; }
  ErrorKind Kind() const { return kind_; }
  bool Is(ErrorKind kind) const { return kind_ == kind; }
  // The HTTP status of an API error or of its nearest cause that is one; 0 otherwise.
  int Status() const {
    const ApiErrorDetail* d = Api();
    return d ? d->status : 0;
  }
  const Error* Cause() const { return cause_.get(); }
  // The API detail of this error or of the nearest cause that has one.
  const ApiErrorDetail* Api() const {
    for (const Error* e = this; e; e = e->Cause())
      if (e->api_) return e->api_.get();
    return nullptr;
  }

 private:
  std::string text_;
  ErrorKind kind_ = ErrorKind::kOther;
  std::shared_ptr<const Error> cause_;
  std::shared_ptr<const ApiErrorDetail> api_;
};

}  // namespace skelda
