// ParseSkeldaErrorMsg, WrapServerMsg and NotFoundAs.
#include "cmd/skelda/run/errors.hpp"

#include <string_view>
#include <vector>

#include "core/log.hpp"
#include "core/escape.hpp"
#include "sdk/v2.0/models/errors.hpp"

namespace skelda::cmd {
namespace {

// The API detail of this error itself, not of a wrapped cause: a wrap has its own text.
const ApiErrorDetail* OwnDetail(const Error& err) {
  const ApiErrorDetail* d = err.Api();
  if (d && err.Cause() && err.Cause()->Api() == d) return nullptr;
  return d;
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

Error LoggedAs::operator()(Error cause) const {
  log::Error("{}: {}", what, cause.Text());
  return cause;
}

Error NotFoundAs(const Error& cause, std::string_view kind, std::string_view name) {
  if (cause.Status() != 404) return cause;
  std::string text(kind);
  text += ' ';
  text += EscapeControl(name);
  text += " not found";
  return Error::WrapText(std::move(text), cause);  // a 404 is of kind not found
}

std::string ParseSkeldaErrorMsg(const Status& status) { return status.ok() ? "" : ParseSkeldaErrorMsg(status.error()); }


}  // namespace skelda::cmd
