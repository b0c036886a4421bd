// ParseSkeldaErrorMsg and ParseSkeldaErrorCode.
#include "cmd/skelda/run/errors.hpp"

#include <string_view>
#include <vector>

#include "sdk/v2.0/models/errors.hpp"

namespace skelda::cmd {
namespace {

// The API detail of this error itself, not of a wrapped cause: a wrap has its own text.
const ApiErrorDetail* OwnDetail(const Error& err) {
  const ApiErrorDetail* d = err.Api();
  if (d && err.Cause() && err.Cause()->Api() == d) return nullptr;
  return d;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string ParseSkeldaErrorMsg(const Error& err) {
  if (const ApiErrorDetail* d = OwnDetail(err); d && d->payload_json) {
    sdk::models::Errors payload;
    if (sdk::models::DecodeJson(*d->payload_json, payload).ok() && !payload.Entries.empty())
      return payload.Entries.front().Message;
  }
  return err.Text();
}

Error WrapServerMsg(std::string_view prefix, const Error& cause) {
  std::string text(prefix);
  text += ": ";
  text += ParseSkeldaErrorMsg(cause);
  return Error::WrapText(std::move(text), cause);
}

std::string ParseSkeldaErrorMsg(const Status& status) { return status.ok() ? "" : ParseSkeldaErrorMsg(status.error()); }

std::string ParseSkeldaErrorCode(const Error& err) {
  std::string_view text = err.Text();
  size_t first = text.find(']');
  if (first == std::string_view::npos) return "";
  std::string_view rest = text.substr(first + 1);
  std::string_view second = TrimSpace(rest.substr(0, rest.find(']')));
  if (second.size() == 4 && second[0] == '[') return std::string(second.substr(1));
  return "";
}

std::string ParseSkeldaErrorCode(const Status& status) { return status.ok() ? "" : ParseSkeldaErrorCode(status.error()); }

}  // namespace skelda::cmd
