// Reading API errors: the server's own message, and a lookup's "not found".
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::cmd {

// The first server message of a declared-status API error; otherwise the error's own text.
std::string ParseSkeldaErrorMsg(const Error& err);
std::string ParseSkeldaErrorMsg(const Status& status);  // "" on success

// "<prefix>: <the server's message, else the error's text>", keeping the cause.
Error WrapServerMsg(std::string_view prefix, const Error& cause);

// A command's failure words whose wrap reads as WrapServerMsg's, for the wrap argument of
// SKELDA_ASSIGN_OR_RETURN and SKELDA_RETURN_IF_ERROR.
struct ServerWords {
  std::string_view words;
  Error operator()(const Error& cause) const { return WrapServerMsg(words, cause); }
};

// As ServerWords when `picked` (the value came from a picker, no argument given); otherwise the
// argument's own error is returned as it is.
struct ServerWordsIfPicked {
  bool picked;
  std::string_view words;
  Error operator()(const Error& cause) const { return picked ? WrapServerMsg(words, cause) : cause; }
};

// A wrap argument that logs the failure at error level as "<what>: <error>" and returns it
// unchanged (commands whose Parts log a failure before returning it).
struct LoggedAs {
  std::string_view what;
  Error operator()(Error cause) const;
};
// A lookup of the thing `kind` called `name` that failed: when the server answered 404, the error
// "<kind> <name> not found" (of kind not found, the cause kept); otherwise `cause` as it is. For
// the answers whose 404 carries no message the client reads.
Error NotFoundAs(const Error& cause, std::string_view kind, std::string_view name);

}  // namespace skelda::cmd
