// Error values: a text, an optional cause, and for API answers the HTTP details.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace skelda {

// What a declared error status of a REST operation carries besides its text.
struct ApiErrorDetail {
  int status = 0;
  std::string request_id;                 // the X-Request-Id response header
  std::optional<std::string> payload_json;  // the decoded error payload, encoded as JSON again
};

class Error {
 public:
  explicit Error(std::string text) : text_(std::move(text)) {}

  // A wrap: `text` is the wrapping pattern already filled with cause.Text().
  static Error Wrap(std::string text, Error cause) {
    Error e(std::move(text));
    e.cause_ = std::make_shared<Error>(std::move(cause));
    return e;
  }
  static Error Api(std::string text, ApiErrorDetail detail) {
    Error e(std::move(text));
    e.api_ = std::make_shared<ApiErrorDetail>(std::move(detail));
    return e;
  }

  const std::string& Text() const { return text_; }
  const Error* Cause() const { return cause_.get(); }
  // The API detail of this error or of the nearest cause that has one.
  const ApiErrorDetail* Api() const {
    for (const Error* e = this; e; e = e->Cause())
      if (e->api_) return e->api_.get();
    return nullptr;
  }
  // True when this error or one of its causes has exactly this text (errors.Is by value).
  bool Is(const std::string& text) const {
    for (const Error* e = this; e; e = e->Cause())
      if (e->text_ == text) return true;
    return false;
  }

 private:
  std::string text_;
  std::shared_ptr<const Error> cause_;
  std::shared_ptr<const ApiErrorDetail> api_;
};

}  // namespace skelda
